#pragma once
// Whole headless games for the save scenarios: a device is a save folder, several devices may share one local
// backend file, and each start of the app is a fresh GameHost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "config/definitions.h"
#include "core/game.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "persistence/persistence_test_support.h"
#include "persistence/player_save.h"
#include "persistence/save_compatibility.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel::testing {

// What a player built in one session, as compared after the next start.
struct Progress {
    std::string Board;
    double Money = 0;
    int Round = 0;
    int Level = 0;
    int Experience = 0;
    std::string Modifiers;
    std::string StandingTurrets; // what the board scene shows, tile by tile

    bool operator==(const Progress&) const = default;

    static Progress Current() {
        Progress p;
        p.Board = WriteRecord(*Player::WorldData)["GroundTileOccupants"].dump();
        p.Money = Player::ActiveCurrency().Amount.Value();
        p.Round = Player::WorldData->RoundNumber.Value();
        p.Level = Player::GlobalData.Level.Value();
        p.Experience = Player::GlobalData.Experience.Value();
        p.Modifiers = WriteRecord(Player::GlobalData)["SaveableModifiers"].dump();
        for (GroundTile* tile : GameBoard::Instance()->GroundTiles) {
            const Merger* merger = tile->OccupantMerger();
            p.StandingTurrets += (merger ? merger->Definition->ID : std::string("-")) + " ";
        }
        return p;
    }
};

inline void PrintTo(const Progress& p, std::ostream* os) {
    *os << "board " << p.Board << ", money " << p.Money << ", round " << p.Round << ", level " << p.Level << "/"
        << p.Experience << ", modifiers " << p.Modifiers << ", standing " << p.StandingTurrets;
}

class Device {
public:
    Device(std::string saveDir, std::string backendFile = "", bool offline = false)
        : saveDir(std::move(saveDir)), backendFile(std::move(backendFile)), offline(offline) {}

    // Starts the app; false (with the reason as a test failure) when start-up did not finish.
    bool Start(double startTime) {
        LogStream::Get().SetEcho(false, true);
        GameOptions options;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SaveDir = saveDir;
        options.BackendFile = backendFile;
        options.BackendUrl = BackendUrl;
        options.Offline = offline;
        options.SimulatedClock = true;
        options.StartTime = startTime;
        options.AdPlaySeconds = 0;
        host = std::make_unique<GameHost>(options);
        host->Boot();
        // The host resets the player model at boot; the version steps go in after that.
        std::string error;
        const bool started = host->RunStartup(60 * 120, &error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // Plays a while and builds some progress: turrets of `mergerLevels` (0 the lowest) land on the board.
    // Saving needs the opening tutorial done.
    void Play(int round, double money, int level, const std::vector<int>& mergerLevels) {
        Player::GlobalData.TutorialCompleted = true;
        Player::WorldData->RoundNumber = round;
        Player::EarnRawMoney(money, "scenario");
        while (Player::GlobalData.Level < level && Player::CurLevelDefinition.XP > 0)
            Player::EarnExperience(Player::CurLevelDefinition.XP - Player::GlobalData.Experience, false);
        Player::EarnExperience(3, false);
        GameBoard* board = GameBoard::Instance();
        for (int merger : mergerLevels)
            board->TrySpawnMergerBox(&GameBoard::MergerAt(merger), MergerSpawnSource::DEFAULT);
        board->OpenAllMergerBoxes();
        Modifiers::Instance()->Apply(Stat::DAMAGE, "scenario-" + std::to_string(round), -1, 1.5 + round, false);
        for (int i = 0; i < 30; ++i)
            host->Step();
    }

    // Saves, and returns the progress as saved.
    Progress Save() {
        Game::Instance()->DoGlobalSave();
        return Progress::Current();
    }

    void Quit() {
        host->Quit();
        host.reset();
    }
    // The app is killed: nothing more is saved.
    void Kill() { host.reset(); }

    GameHost& Host() { return *host; }

    // The online backend over HTTP at this address (a quorrel-server) instead of the embedded one.
    std::string BackendUrl;
    const std::string& SaveDir() const { return saveDir; }

private:
    std::string saveDir;
    std::string backendFile;
    bool offline;
    std::unique_ptr<GameHost> host;
};

} // namespace quorrel::testing
