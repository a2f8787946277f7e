/*
 * Checks GameUI's texts, experience bar, badges, coin tag and non-stop layout, and a tower dropped
 * on the trash can. The first test calls two static functions without a game. The others each boot
 * a world, change the player's data, the board or the current event directly, then step frames or
 * call the interface's own methods, and read the nodes that result.
 */
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/trash_can_button.h"
#include "config/config.h"
#include "outlets/call_trace.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/rich_text.h"
#include "progression/daily_rewards.h"
#include "progression/prestige.h"
#include "progression/timed_events.h"
#include "ui/feedback_effects.h"
#include "ui/game_windows.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

// The bar starts a fifth full: the rows with a positive need fit 0.2 + 0.8 * experience / need, so
// 5 of 10 gives 0.2 + 0.4 = 0.6. A need of -1 prints as a dash, 0 prints as it is, and both fill
// the bar.
TEST(GameUiText, ExperienceTextAndBarTarget) {
    struct Case {
        int Experience, Need;
        std::string Text;
        float Target;
    };
    const std::vector<Case> cases = {{0, 10, "0/10", 0.2f},
                                     {5, 10, "5/10", 0.6f},
                                     {10, 10, "10/10", 1.0f},
                                     {7, -1, "7/-", 1.0f},
                                     {0, 0, "0/0", 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameUI::ExperienceString(c.Experience, c.Need), c.Text);
        EXPECT_FLOAT_EQ(GameUI::ExperienceBarTarget(c.Experience, c.Need), c.Target) << c.Text;
    }
}

TEST(GameUiInGame, AtTheLastLevelTheTextEndsInADashAndTheBarFills) {
    BootedWorld world;
    Player::GlobalData.Level = Config::Levels.back().Level;
    // CurLevelDefinition is derived from Level, so it has to be rebuilt after the change. An XP of
    // -1 marks a level with none after it.
    Player::ReifyLevelDefinition();
    ASSERT_EQ(Player::CurLevelDefinition.XP, -1);
    world.Seconds(2);
    const std::string& text = world.Ui().ExperienceText->GetText();
    EXPECT_EQ(text.substr(text.size() - 2), "/-");
    EXPECT_NEAR(world.Ui().ExperienceBar->AnchorMax.x, 1.0f, 0.01f);
    EXPECT_EQ(world.Ui().LevelText->GetText(), std::to_string(Config::Levels.back().Level));
}

TEST(GameUiInGame, TheBarStandsStillWhilePaused) {
    BootedWorld world;
    world.Windows().ShowWindow<DialogWindow>();
    world.Frames(2);
    // Read once the dialog is up, so movement from before the pause does not count.
    float before = world.Ui().ExperienceBar->AnchorMax.x;
    Player::GlobalData.Experience = 5;
    world.Seconds(1);
    EXPECT_FLOAT_EQ(world.Ui().ExperienceBar->AnchorMax.x, before);
}

TEST(GameUiInGame, SpraysFlyOneIconPerUnitUpToTheirLimit) {
    BootedWorld world;
    struct Case {
        const char* What;
        int Amount;
        size_t Icons;
    };
    const std::vector<Case> cases = {{"experience", 3, 3}, {"experience", 12, 5}, {"gems", 7, 7}, {"gems", 200, 30}};
    for (const Case& c : cases) {
        SpriteSprayer* sprayer = SpriteSprayer::Instance();
        // Flights from the row before would be counted too. No frame runs between the call and the
        // count, so no icon can have landed.
        sprayer->KillAll();
        if (std::string(c.What) == "gems")
            world.Ui().EarnGemsAnimation(c.Amount, {360, 640});
        else
            world.Ui().EarnExperienceAnimation(c.Amount, {360, 640});
        EXPECT_EQ(sprayer->ActiveSequences.size(), c.Icons) << c.What << " " << c.Amount;
    }
}

TEST(GameUiInGame, ANonStopRunLeavesOnlyTheRoundsAndRestoresWhatWasShown) {
    BootedWorld world;
    GameUI& ui = world.Ui();
    Node* topBar = ui.Root->Find("TopBar");
    Node* bottomBar = ui.BottomBarRoot;
    // One node is hidden beforehand so that restoring can be told from showing everything: this
    // bar must still be hidden after the run.
    topBar->SetActive(false);

    ui.SetNonStopUi(false);
    for (Node* child : ui.Root->Children()) {
        bool kept = child == ui.RoundCountdown || child == ui.WaveTextParent || child == ui.FlashyNonstopText;
        EXPECT_EQ(child->ActiveSelf(), kept) << child->Name;
    }
    EXPECT_TRUE(ui.FlashyNonstopText->ActiveSelf());

    ui.SetNonStopUi(true);
    EXPECT_FALSE(topBar->ActiveSelf()) << "it was hidden before the run";
    EXPECT_TRUE(bottomBar->ActiveSelf());
    EXPECT_FALSE(ui.FlashyNonstopText->ActiveSelf());
}

TEST(GameUiInGame, TheCoinTagNamesTheRunningEventsCoinInAnEventWorld) {
    BootedWorld world;
    EXPECT_EQ(world.Ui().GetCoinString(), "<sprite name=Coin_" + Config::GetWorld("world1").Currency + ">");
    // A copy, so marking it as an event world leaves the config as it was.
    WorldDefinition eventWorld = Config::GetWorld("world1");
    eventWorld.IsEventWorld = true;
    Events* events = Events::Instance();
    events->CurrentEvent = nullptr;
    EXPECT_EQ(GameUI::GetCoinString(eventWorld), "<sprite name=Coin_" + eventWorld.Currency + ">");
    ASSERT_FALSE(Config::Events.empty());
    const EventData& event = Config::Events.begin()->second;
    // CurrentEvent points into Config::Events, so that entry must stay in place while it is set.
    // With it set, the event world takes the event's id, while world1 keeps its own currency.
    events->CurrentEvent = &event;
    EXPECT_EQ(GameUI::GetCoinString(eventWorld), "<sprite name=Coin_" + event.EventId + ">");
    EXPECT_EQ(world.Ui().GetCoinString(), "<sprite name=Coin_" + Config::GetWorld("world1").Currency + ">");
    events->CurrentEvent = nullptr;
}

TEST(GameUiInGame, BadgesFollowTheirConditions) {
    BootedWorld world;
    GameUI& ui = world.Ui();
    auto& global = Player::GlobalData;
    global.DailyRewardsTutorialCompleted = true;
    global.NextClaimDayLong = 0; // never claimed: the first reward waits
    global.WorldsTutorialCompleted = true;
    global.OpenedWorldMenuSinceUnlockedNewWorld = false;
    ui.UpdateBadges();
    EXPECT_EQ(ui.DailyRewardBadge.Root->ActiveSelf(), DailyRewards::ClaimAvailable());
    EXPECT_TRUE(ui.WorldsMenuBadge.Root->ActiveSelf());
    EXPECT_FALSE(ui.TurretShopBadge.Root->ActiveSelf());

    // The prestige badge from the round the world can prestige at.
    const int prestigeRound = Prestige::Instance()->GetCurrentPrestigeRound();
    // One round short hides the badge, the exact round shows it, and it stays on five rounds
    // later.
    for (int round : {prestigeRound - 1, prestigeRound, prestigeRound + 5}) {
        Player::WorldData->RoundNumber = round;
        ui.UpdateBadges();
        EXPECT_EQ(ui.PrestigeMenuBadge.Root->ActiveSelf(), round >= prestigeRound) << round;
    }

    // NextClaimDayLong is untouched, so it is the tutorial flag alone that now hides the daily
    // badge.
    global.DailyRewardsTutorialCompleted = false;
    global.OpenedWorldMenuSinceUnlockedNewWorld = true;
    ui.UpdateBadges();
    EXPECT_FALSE(ui.DailyRewardBadge.Root->ActiveSelf());
    EXPECT_FALSE(ui.WorldsMenuBadge.Root->ActiveSelf());
}

TEST(GameUiInGame, TheBoxButtonSaysFullWhenNoTileIsFree) {
    BootedWorld world;
    GameBoard* board = GameBoard::Instance();
    for (GroundTile* tile : board->GroundTiles)
        if (!tile->HasOccupant())
            tile->SpawnMerger("Lvl_001");
    world.Frames(2);
    GameUI& ui = world.Ui();
    EXPECT_EQ(StripRichText(ui.BoxButtonText->GetText()), "Full");
    EXPECT_EQ(ui.BoxButtonText->Colour, MessagePopup::Instance()->LevelColour(MessageLevel::WARNING));
}

TEST(GameUiInGame, ATowerReleasedOverTheTrashCanIsGone) {
    BootedWorld world;
    Player::GlobalData.ShopTutorialCompleted = true;
    // The shop tutorial is marked done first, so that this new entry into the world already sees
    // it.
    world.Enter("world1");
    GameBoard* board = GameBoard::Instance();
    GroundTile* tile = board->TryGetNextEmptyTile();
    ASSERT_NE(tile, nullptr);
    WeakRef<Merger> tower(tile->SpawnMerger("Lvl_001"));
    world.Frames(2);
    Vector2 from = Camera::Main()->WorldToScreen(tile->Position());
    Vector2 to = world.Ui().TrashCan->GetComponent<RectTransform>()->ScreenPosition();
    Input::FeedPointer(from, true);
    world.Frames(1);
    ASSERT_TRUE(board->SelectedMerger);
    // The pointer stays down while it moves a twentieth of the way per frame; step 20 reaches the
    // can, so the release below happens over it.
    for (int i = 1; i <= 20; ++i) {
        Input::FeedPointer(from + (to - from) * (float(i) / 20), true);
        world.Frames(1);
    }
    Input::FeedPointer(to, false);
    world.Frames(2);
    // Gone means both: the tower object is destroyed, and its tile is free for the next one.
    EXPECT_FALSE(tower);
    EXPECT_FALSE(tile->HasOccupant());
}

} // namespace
} // namespace quorrel::testing
