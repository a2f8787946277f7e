/*
 * Gives a test its own GameHost on a simulated clock, boots it in the constructor, then makes a
 * CountingSave the current save so the test can read how many saves arrived. Running startup is
 * left to the test, which calls RunStartup itself.
 */
#pragma once
// A booted headless game in a fresh save folder, for tests of the lifecycle and the game controller.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "persistence/player_save.h"

namespace quorrel::testing {

inline std::string MakeTempFolder(const std::string& tag) {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() /
                ("quorrel-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path.string();
}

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
    std::string Folder = MakeTempFolder("core");
    std::unique_ptr<GameHost> Host;
    std::shared_ptr<CountingSave> Save = std::make_shared<CountingSave>();

    explicit BootedGame(bool offline = true) {
        LogStream::Get().SetEcho(false, true);
        GameOptions options;
        options.SaveDir = Folder;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.Offline = offline;
        options.SimulatedClock = true;
        options.StartTime = 1750000000;
        options.AdPlaySeconds = 0;
        Host = std::make_unique<GameHost>(options);
        Host->Boot();
        // Set after Boot, so the count covers only SaveAll calls made from here on.
        PlayerSave::SetCurrent(Save);
    }
    ~BootedGame() {
        // The host goes before its folder, and the error_code overload keeps a failed delete from
        // throwing out of the destructor.
        Host.reset();
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

} // namespace quorrel::testing
