// A headless run without anyone watching skips the work that only changes looks; the game it plays is the same:
// the same seed ends on the same summary and saves the same records with and without that work.
#include <gtest/gtest.h>

#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "persistence/player_save.h"
#include "platform/presentation.h"
#include "sim/test_player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

struct Ending {
    nlohmann::json Status, Global, World;
};

// A saved record with each protected amount as its value (their masks are drawn afresh every run).
nlohmann::json Values(const std::string& saved) {
    nlohmann::json record = nlohmann::json::parse(saved);
    auto unmask = [](auto& self, nlohmann::json& node) -> void {
        for (const char* value : {"__m_value", "m_value"})
            if (node.is_object() && node.contains(value)) {
                node = nlohmann::json(node[value]);
                return;
            }
        if (node.is_structured())
            for (auto& child : node)
                self(self, child);
    };
    unmask(unmask, record);
    return record;
}

// Three minutes of the test player from a fresh save, on a clock that starts at the same instant each time.
Ending Play(uint64_t seed, bool presented) {
    LogStream::Get().SetEcho(false, true);
    TempFolder saves{"presentation"};
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saves.Path().string();
    options.Offline = true;
    options.SimulatedClock = true;
    options.StartTime = 1750000000;
    options.AdPlaySeconds = 0;
    options.Seed = seed;
    options.Presented = presented;
    GameHost host(options);
    host.Boot();
    EXPECT_EQ(Presentation::Shown(), presented);
    std::string error;
    EXPECT_TRUE(host.RunStartup(60 * 60, &error)) << error;
    TestPlayer player;
    player.StartAfterTutorial();
    for (int frame = 0; frame < 60 * 60 * 3; ++frame) {
        player.Frame();
        host.Step();
    }
    host.Quit();
    Ending ending;
    ending.Status = host.Status();
    ending.Global = Values(PlayerSave::Current().ReadEncrypted(PlayerSave::GLOBAL_DATA_KEY));
    ending.World = Values(PlayerSave::Current().ReadEncrypted(PlayerSave::WORLD_DATA_KEY_BASE));
    return ending;
}

TEST(HeadlessPresentation, TheSameSeedPlaysTheSameGameWithAndWithoutLooks) {
    const Ending shown = Play(5, true);
    const Ending hidden = Play(5, false);
    ASSERT_TRUE(shown.Global.contains("TotalPlayTime"));
    ASSERT_TRUE(shown.World.contains("RoundNumber"));
    EXPECT_GT(shown.Status["round"].get<int>(), 3);
    EXPECT_EQ(hidden.Status, shown.Status);
    EXPECT_EQ(hidden.Global, shown.Global);
    EXPECT_EQ(hidden.World, shown.World);
}

} // namespace
} // namespace quorrel::testing
