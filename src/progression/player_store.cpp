/*
 * Holds the one process-wide store pointer and stands in for it, while it is null, with a store
 * that logs an error on every call, so callers of Current() need no null test.
 */
#include "progression/player_store.h"

#include "foundation/vx.h"

namespace quorrel {

namespace {

class MissingStore final : public PlayerStore {
public:
    void BeginGlobalData() override { Refuse("read"); }
    bool LoadGlobal(PlayerGlobalData&) override { return Refuse("read"); }
    bool LoadWorld(PlayerWorldData&, const std::string&) override { return Refuse("read"); }
    void SaveGlobal(const PlayerGlobalData&) override { Refuse("written"); }
    void SaveWorld(const PlayerWorldData&, const std::string&) override { Refuse("written"); }
    void Flush() override { Refuse("written"); }

private:
    // Returns false so both loads can hand it on as their own result without touching the record.
    static bool Refuse(const char* what) {
        Vx::LogError("No player store is installed: the player's records are not %", what);
        return false;
    }
};

MissingStore missing;
PlayerStore* installed = nullptr;

} // namespace

PlayerStore& PlayerStore::Current() {
    return installed ? *installed : missing;
}

void PlayerStore::Install(PlayerStore* store) {
    installed = store;
}

bool PlayerStore::Installed() {
    return installed != nullptr;
}

} // namespace quorrel
