/*
 * Plays the lead tutorial inside a booted game and checks what the player can see and press.
 * LeadTutorial locks and unlocks feature buttons, while the opening takes a new player through
 * dialogs, chests and towers. A BootedWorld supplies the interface, the board and the singletons
 * these tests read, so it has to be constructed before Instance() is used. Some tests look at the
 * state right after boot; the longer ones let a TutorialPlayer act until the opening ends or a
 * chosen moment is reached.
 */
#include "analytics/vx_analytics.h"
#include "board/box_button.h"
#include "board/trash_can_button.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "scenarios/tutorial_player.h"
#include "tutorial/lead_tutorial.h"
#include "ui/feedback_effects.h"
#include "ui/ui_kit.h"

namespace quorrel::testing {
namespace {

// The feature buttons that stay hidden after boot, for a new player and for a returning one whose
// shop tutorial is still open. Both boot tests walk this same list.
std::vector<Node*> LockedRoots(GameUI& ui) {
    return {ui.ShopButtonRoot, ui.DailyRewardButtonRoot, ui.WorldButtonRoot, ui.BoostsButtonRoot,
            ui.PrestigeButtonRoot};
}

TEST(LeadTutorialInGame, LockingFollowsTheFeatureAndTheShopTutorial) {
    BootedWorld world;
    LeadTutorial& lead = *LeadTutorial::Instance();
    struct Case {
        bool Completed, ShopDone;
        bool Locked, Shown;
    };
    // The two inputs act separately: a button is locked while its own feature is incomplete, and
    // shown once the shop tutorial is done. The second row, incomplete with the shop done, is the
    // one case where a player meets a visible lock.
    const std::vector<Case> cases = {
        {false, false, true, false}, {false, true, true, true}, {true, false, false, false}, {true, true, false, true}};
    for (const Case& c : cases) {
        // LockButton takes the feature's state as an argument but reads the shop tutorial from the
        // player data, so this must be set before the call.
        Player::GlobalData.ShopTutorialCompleted = c.ShopDone;
        // A fresh button for each row, so the icon and override of the previous row cannot leak
        // into the next.
        VxButton* button = UiKit::MakeButton(world.Ui().Root, "Feature", UiKit::Centre, {0, 0}, {80, 80}, "Panel",
                                             Color::White(), "Gift");
        lead.LockButton(button->GetNode(), c.Completed, "Locked");
        EXPECT_EQ(button->IconReference->Sprite, c.Locked ? lead.LockIcon : "Gift");
        EXPECT_EQ(bool(button->ClickOverride), c.Locked);
        EXPECT_EQ(lead.LockedButtons.contains(button->GetNode()), c.Locked);
        EXPECT_EQ(button->GetNode()->ActiveSelf(), c.Shown);
        // Pressing a visible locked button shows the lock text in place of the feature. The
        // listener must stay at zero clicks, because the override takes the press; the two frames
        // give the popup time to create its message.
        if (c.Locked && c.Shown) {
            int clicks = 0;
            button->OnClick.AddListener([&] { ++clicks; });
            button->Press();
            world.Frames(2);
            ASSERT_FALSE(MessagePopup::Instance()->ActiveMessages.empty());
            EXPECT_EQ(MessagePopup::Instance()->ActiveMessages.back().MessageText->GetText(), "Locked");
            EXPECT_EQ(clicks, 0);
        }
        // Unlocking runs for all four rows, also where nothing was locked or the button was
        // hidden. In each case it must end shown, pressable and with its first icon back, so
        // callers need not check the state beforehand.
        lead.UnlockButton(button->GetNode());
        EXPECT_TRUE(button->GetNode()->ActiveSelf());
        EXPECT_EQ(button->IconReference->Sprite, "Gift");
        EXPECT_FALSE(button->ClickOverride);
        EXPECT_TRUE(button->Interactable);
        EXPECT_FALSE(lead.LockedButtons.contains(button->GetNode()));
    }
}

// LockButton needs a VxButton that has an icon. The first target is a bare element without the
// button component, the second a button made without the icon argument; each must raise its own
// assertion.
TEST(LeadTutorialInGame, LockingSomethingThatIsNoButtonFails) {
    BootedWorld world;
    Node* plain = UiKit::Element(world.Ui().Root, "Plain", UiKit::Centre, {0, 0}, {10, 10});
    VxButton* iconless =
        UiKit::MakeButton(world.Ui().Root, "Iconless", UiKit::Centre, {0, 0}, {80, 80}, "Panel", Color::White());
    struct Case {
        Node* Target;
        std::string Message;
    };
    for (const Case& c :
         std::vector<Case>{{plain, "Button was null on "}, {iconless->GetNode(), "IconReference was null on "}}) {
        try {
            LeadTutorial::Instance()->LockButton(c.Target, false, "Locked");
            // Reached only if no assertion was thrown. It records the failure and lets the loop go
            // on to the next target.
            ADD_FAILURE() << "no assertion for " << c.Message;
        } catch (const VxAssertionFailure& e) {
            // The whole text is compared, including the object's path, since the path is what
            // tells a maintainer which node was set up wrongly.
            EXPECT_EQ(std::string(e.what()), "Assertion failure: " + c.Message + ObjectPath(c.Target));
        }
    }
}

TEST(LeadTutorialInGame, AReturningPlayerSeesTheBatteryAndNoDialog) {
    // With no argument the world boots for a player who is past the opening.
    BootedWorld world;
    GameUI& ui = world.Ui();
    EXPECT_TRUE(ui.BatteryButton->ActiveSelf());
    EXPECT_FALSE(LeadTutorial::Instance()->RunningOpening());
    EXPECT_FALSE(TutorialManager::Instance()->DialogTextRoot->ActiveSelf());
    for (Node* root : LockedRoots(ui))
        EXPECT_FALSE(root->ActiveSelf()) << root->Name << " waits for the shop tutorial";
    EXPECT_FALSE(ui.TrashCan->GetComponent<Image>()->Enabled());
}

TEST(LeadTutorialInGame, ANewPlayerSeesTheGreetingAndNoneOfTheLockedButtons) {
    // False boots the world for a new player, for whom the opening starts by itself.
    BootedWorld world(false);
    GameUI& ui = world.Ui();
    EXPECT_TRUE(LeadTutorial::Instance()->RunningOpening());
    EXPECT_FALSE(ui.BatteryButton->ActiveSelf());
    EXPECT_FALSE(ui.BoxButtonRoot->ActiveSelf());
    EXPECT_TRUE(LeadTutorial::Instance()->NextButtonRoot->ActiveSelf());
    EXPECT_EQ(TutorialManager::Instance()->DialogText->GetText(),
              "Hello Adventurer! Zombies are terrorizing the land and we need your help!");
    for (Node* root : LockedRoots(ui))
        EXPECT_FALSE(root->ActiveSelf()) << root->Name;
    // The board may not hand out chests or let the player take one while the greeting is up; the
    // opening lifts both holds when it completes.
    EXPECT_FALSE(GameBoard::Instance()->DoPassiveBoxEarning);
    EXPECT_TRUE(GameBoard::Instance()->LockBoxButton);
}

// Runs the full opening under the four combinations of the two settings and compares the recorded
// steps as well as the spoken lines.
TEST(LeadTutorialInGame, TheOpeningFollowsTheChestAndPathSettings) {
    struct Case {
        bool ChestBuysTurret, OriginalPath;
    };
    for (const Case& c : std::vector<Case>{{true, true}, {true, false}, {false, true}, {false, false}}) {
        SCOPED_TRACE(::testing::Message() << "buys " << c.ChestBuysTurret << ", path " << c.OriginalPath);
        BootedWorld world(false);
        // The settings are changed after boot but before the world is entered, so that the opening
        // played from there follows them.
        GameSettings::Instance().EnableChestBuysTurret = c.ChestBuysTurret;
        GameSettings::Instance().EnableChestTimer = false;
        GameSettings::Instance().OriginalPath = c.OriginalPath;
        // Drops what the boot and the previous combination recorded; otherwise their statuses
        // would mix with this run's.
        VxAnalytics::ClearRecorded();
        world.Enter("world1");
        TutorialPlayer player(world.Host());
        // The limit is a total frame number, hence the current count plus 6000. On failure the
        // player's script is printed to show how far it got.
        ASSERT_TRUE(player.PlayOpening(world.Host().Frames() + 6000)) << player.Script();

        // Step 6 exists only where the chest does not buy the turret, step 9 only with the
        // original path. With buying on and the path off the list is started, 1 to 5, 7, 8,
        // complete; with buying off and the path on nothing is left out.
        std::vector<std::string> expected = {"started", "1", "2", "3", "4", "5"};
        if (!c.ChestBuysTurret)
            expected.push_back("6");
        expected.insert(expected.end(), {"7", "8"});
        if (c.OriginalPath)
            expected.push_back("9");
        expected.push_back("complete");
        EXPECT_EQ(OpeningStatuses(), expected);

        const std::string chestLine =
            c.ChestBuysTurret ? "Tap the Chest button to buy more chests!" : "Tap the Chest button to get more chests!";
        auto said = [&](const std::string& line) {
            return std::find(player.DialogLines.begin(), player.DialogLines.end(), line) != player.DialogLines.end();
        };
        EXPECT_TRUE(said(chestLine));
        // This line belongs to step 6's condition and the drag line below to step 9's, so dialog
        // and analytics must agree on which steps were played.
        EXPECT_EQ(said("Open your two new Chests."), !c.ChestBuysTurret);
        EXPECT_EQ(said("Now drag your tower onto an attacking tile."), c.OriginalPath);
        EXPECT_TRUE(GameBoard::Instance()->DoPassiveBoxEarning);
        EXPECT_FALSE(GameBoard::Instance()->LockBoxButton);
        EXPECT_TRUE(world.Ui().BatteryButton->ActiveSelf());
        // Due at once on completion: the buying chest has already handed it out and set the next one.
        EXPECT_LE(world.Ui().TimeOfNextChestSpawn(), VxTime::GetTime() + BoxButton::FreeChestInterval);
    }
}

TEST(LeadTutorialInGame, TheChestThatBuysGivesTheTutorialItsMoney) {
    BootedWorld world(false);
    GameSettings::Instance().EnableChestBuysTurret = true;
    world.Enter("world1");
    TutorialPlayer player(world.Host());
    // Read after entering the world, because the active currency is the one being compared at the
    // end.
    double before = Player::ActiveCurrency().Amount;
    // Plays on until the chest button appears. A pass in which the player has nothing to act on
    // advances the game by a step instead, and the 600 passes keep a stuck opening from hanging
    // the test.
    for (int i = 0; i < 600 && !world.Ui().BoxButtonRoot->ActiveSelf(); ++i)
        if (!player.Act())
            player.Step();
    ASSERT_TRUE(world.Ui().BoxButtonRoot->ActiveSelf());
    // The money must already be there when the button shows, in full and once, or the player would
    // be asked to buy without the means.
    EXPECT_DOUBLE_EQ(double(Player::ActiveCurrency().Amount), before + LeadTutorial::TutorialMoney);
}

} // namespace
} // namespace quorrel::testing
