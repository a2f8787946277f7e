#pragma once
// A small world for tests of the player model: a headless engine, three worlds (two share a currency), three levels,
// three turret levels, an in-memory save store and a clock that moves only when told to.
#include <gtest/gtest.h>

#include <memory>

#include "analytics/vx_analytics.h"
#include "config/app_version.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "persistence/player_save.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "progression/player.h"
#include "progression/player_store.h"

namespace quorrel::testing {

inline WorldDefinition MakeWorld(const std::string& id, const std::string& currency) {
    WorldDefinition world;
    world.Id = id;
    world.Currency = currency;
    return world;
}

inline MergerDefinition MakeMerger(const std::string& id, int index) {
    MergerDefinition merger;
    merger.ID = id;
    merger.Index = index;
    merger.MergeXP = index + 1;
    return merger;
}

// The save store's reads and writes without the compatibility steps, so a test's records load as written.
class PlainRecordStore : public PlayerStore {
public:
    void BeginGlobalData() override { PlayerSave::Current().InitializeGlobalData(); }
    bool LoadGlobal(PlayerGlobalData& record) override { return SaveGame::DoLoad(PlayerSave::GLOBAL_DATA_KEY, record); }
    bool LoadWorld(PlayerWorldData& record, const std::string& world) override {
        return SaveGame::DoLoad(PlayerSave::WORLD_DATA_KEY_BASE, record, world);
    }
    void SaveGlobal(const PlayerGlobalData& record) override { SaveGame::DoSave(record, PlayerSave::GLOBAL_DATA_KEY); }
    void SaveWorld(const PlayerWorldData& record, const std::string& world) override {
        SaveGame::DoSave(record, PlayerSave::WORLD_DATA_KEY_BASE, world);
    }
    void Flush() override { PlayerSave::Current().SaveAll(); }
};

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saveStore = &PlayerStore::Current();
        PlayerStore::Install(&plainStore);
        LogStream::Get().SetEcho(false, true);
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        save = std::make_shared<PlayerSave>();
        PlayerSave::SetCurrent(save);
        GameSettings::SetInstance(GameSettings{});
        Config::Worlds = {MakeWorld("world1", "gold"), MakeWorld("world1-desert", "gold"),
                          MakeWorld("world2", "shells")};
        Config::Levels = {LevelDefinition{1, 10}, LevelDefinition{2, 20}, LevelDefinition{3, -1}};
        Config::Mergers = {MakeMerger("Lvl_001", 0), MakeMerger("Lvl_002", 1), MakeMerger("Lvl_003", 2)};
        Player::Reset();
        VxAnalytics::ClearRecorded();
    }

    void TearDown() override {
        PlayerStore::Install(saveStore);
        FeedbackOutlet::SetCurrent(nullptr);
        WorldOutlet::SetCurrent(nullptr);
        Player::Reset();
        VxTime::SetClock(nullptr);
        PlayerSave::SetCurrent(nullptr);
    }

    // A component on a node of its own in the active scene.
    template <class T, class... A> T* Spawn(A&&... args) {
        return Node::Create("Spawned")->AddComponent<T>(std::forward<A>(args)...);
    }

    Engine engine;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<PlayerSave> save;
    PlainRecordStore plainStore;
    PlayerStore* saveStore = nullptr;
};

} // namespace quorrel::testing
