#include <gtest/gtest.h>

#include "platform/key_value_store.h"
#include "saves_scenario_support.h"

namespace quorrel {
namespace {

constexpr double Start = 1750000000;

// A save names the world it was left in; a start enters it only while the player has it unlocked.
TEST(SavesScenario, AStartEntersTheSavedLastWorldOnlyWhileItIsUnlocked) {
    struct Case {
        const char* name;
        std::vector<std::string> unlocked;
        std::string expectedWorld;
    };
    const std::vector<Case> cases = {
        {"unlocked", {"world1", "world1-graveyard"}, "world1-graveyard"},
        {"locked", {"world1"}, "world1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        testing::Device device(folder.Path().string(), "", true);
        ASSERT_TRUE(device.Start(Start));
        device.Play(4, 10, 2, {0});
        Player::GlobalData.UnlockedWorlds = c.unlocked;
        Player::GlobalData.LastPlayedWorld = "world1-graveyard";
        device.Save();
        device.Quit();

        ASSERT_TRUE(device.Start(Start + 60));
        EXPECT_EQ(Player::WorldId, c.expectedWorld);
        device.Quit();
    }
}

} // namespace
} // namespace quorrel
