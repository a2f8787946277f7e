#pragma once
// A booted headless game in a fresh save folder, for tests of the lifecycle and the game controller.
#include <memory>
#include <string>

#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "persistence/player_save.h"
#include "support/temp_folder.h"

namespace quorrel::testing {

// Counts the saves that reach the save store.
class CountingSave : public PlayerSave {
public:
    int Saves = 0;
    void SaveAll() override {
        ++Saves;
        PlayerSave::SaveAll();
    }
};

struct BootedGame {
    TempFolder Folder{"core"};
    std::unique_ptr<GameHost> Host;
    std::shared_ptr<CountingSave> Save = std::make_shared<CountingSave>();

    explicit BootedGame(bool offline = true) {
        LogStream::Get().SetEcho(false, true);
        GameOptions options;
        options.SaveDir = Folder.Path().string();
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.Offline = offline;
        options.SimulatedClock = true;
        options.StartTime = 1750000000;
        options.AdPlaySeconds = 0;
        Host = std::make_unique<GameHost>(options);
        Host->Boot();
        PlayerSave::SetCurrent(Save);
    }
    // The game ends before its folder goes.
    ~BootedGame() { Host.reset(); }
};

} // namespace quorrel::testing
