/*
 * Boots the game, sets the tutorial flags by hand and clicks the side buttons with a simulated
 * pointer. What a button says is compared with the message its click adds, and at the end one
 * button is unlocked to see its caption go.
 */
#include <string>
#include <vector>

#include "scenarios/tutorial_player.h"
#include "ui/feedback_effects.h"
#include "ui/unlock_caption.h"

namespace quorrel::testing {
namespace {

// A missing root, part or text component gives an empty string, so the caller's comparison fails
// with a readable difference instead of crashing on a null pointer.
std::string TextOf(Node* root, const char* part) {
    Node* node = root ? root->FindDeep(part) : nullptr;
    Text* text = node ? node->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : std::string();
}

// Past the shop chapter at round 1, the side buttons show but stay locked; each names the round that opens it,
// on itself and under the "Locked" message a tap on it brings.
TEST(LockedButtonsScenario, EachLockedSideButtonNamesTheRoundThatOpensIt) {
    BootedWorld world(false);
    // The flags are set before the world is entered, so the buttons are already in this state when
    // it starts.
    auto& global = Player::GlobalData;
    global.TutorialCompleted = global.HeroTutorialCompleted = global.ShopTutorialCompleted = true;
    global.PrestigeTutorialCompleted = false;
    world.Enter("world1");
    GameUI& ui = world.Ui();
    TutorialPlayer player(world.Host());
    struct Case {
        Node* button;
        const char* caption;
        const char* hint;
    };
    const std::vector<Case> cases = {
        {ui.DailyRewardButtonRoot, "Round 5", "Unlocks at round 5"},
        {ui.BoostsButtonRoot, "Round 8", "Unlocks at round 8"},
        {ui.PrestigeButtonRoot, "Round 15", "Unlocks at round 15"},
        {ui.WorldButtonRoot, "Round 30", "Unlocks at round 30"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.button && c.button->ActiveInHierarchy()) << c.caption;
        EXPECT_EQ(UnlockCaptionOf(c.button), c.caption);
        player.Click(TutorialPlayer::OnScreen(c.button));
        auto& messages = MessagePopup::Instance()->ActiveMessages;
        ASSERT_FALSE(messages.empty()) << c.caption;
        // Messages from earlier clicks may still be showing, so the newest one, at the back of the
        // list, is read.
        EXPECT_EQ(TextOf(messages.back().Root, "text"), "Locked");
        EXPECT_EQ(TextOf(messages.back().Root, "subtext"), c.hint);
    }

    LeadTutorial::Instance()->UnlockButton(ui.BoostsButtonRoot);
    EXPECT_EQ(UnlockCaptionOf(ui.BoostsButtonRoot), "") << "an open button names no round";
}

} // namespace
} // namespace quorrel::testing
