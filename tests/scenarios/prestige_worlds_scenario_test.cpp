// Prestige, the world map and the timed event in the booted game, played with the pointer only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_counters.h"
#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "progression/timed_events.h"
#include "ui/event_windows.h"
#include "ui/game_ui.h"
#include "ui/prestige_windows.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"
#include "worldmap/world_map.h"

namespace quorrel::testing {
namespace {

class PointerPlayer {
public:
    explicit PointerPlayer(BootedWorld& world) : world(&world) {}
    // Presses and releases the pointer over the node, then lets the game settle.
    void Click(Node* node, int settle = 10) {
        ASSERT_NE(node, nullptr);
        auto* rect = node->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << node->Name;
        Vector2 at = rect->ScreenPosition();
        Input::FeedPointer(at, true);
        world->Frames(2);
        Input::FeedPointer(at, false);
        world->Frames(settle);
    }
    void Click(VxButton* button, int settle = 10) {
        ASSERT_NE(button, nullptr);
        Click(button->GetNode(), settle);
    }

private:
    BootedWorld* world;
};

int Count(const std::string& event) {
    int n = 0;
    for (const auto& e : VxAnalytics::Recorded())
        n += e.Name == event;
    return n;
}

// A returning player whose feature buttons are open.
void OpenFeatureButtons(BootedWorld& world) {
    auto& global = Player::GlobalData;
    global.ShopTutorialCompleted = true;
    global.PrestigeTutorialCompleted = true;
    global.PrestigeShopTutorialCompleted = true;
    global.WorldsTutorialCompleted = true;
    world.Enter("world1");
}

TEST(PrestigeAndWorldsInTheGame, PrestigeBuyABonusThenBuyAndEnterTheGraveyard) {
    BootedWorld world;
    OpenFeatureButtons(world);
    PointerPlayer pointer(world);
    GameUI& ui = world.Ui();
    WindowManager& windows = world.Windows();

    // The prestige round is reached; round 30 also opens the world button.
    Player::WorldData->RoundNumber = 30;
    world.Frames(2);
    ASSERT_TRUE(Player::GlobalData.UnlockedWorldButton);

    auto* shop = windows.GetWindow<PrestigeShopWindow>();
    pointer.Click(ui.PrestigeButtonRoot);
    ASSERT_TRUE(shop->IsOpen);
    EXPECT_EQ(shop->PrestigeButtonText->GetText(), "Prestige");
    EXPECT_EQ(shop->RewardAmount->GetText(), "17");

    pointer.Click(shop->PrestigeButton);
    auto* confirmation = windows.GetWindow<PrestigeConfirmationWindow>();
    ASSERT_TRUE(confirmation->IsOpen);
    EXPECT_NE(confirmation->RewardText->GetText().find("17"), std::string::npos);
    pointer.Click(confirmation->PrestigeButton, 60);

    // The world came back fresh, the reward screen shows the stars.
    WindowManager& again = world.Windows();
    auto* screen = again.GetWindow<PrestigeScreenWindow>();
    ASSERT_TRUE(screen->IsOpen);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), 1);
    EXPECT_EQ(int(Player::WorldData->PrestigeCount), 1);
    EXPECT_EQ(screen->EarningsText->GetText(), "You earned 17 Stars!");
    EXPECT_DOUBLE_EQ(double(Player::WorldData->PrestigeCurrency), 17);
    world.Seconds(2);
    ASSERT_TRUE(screen->ButtonsRoot->ActiveSelf());

    // Doubled by the game's own (test) ad: the stars are granted a second time.
    pointer.Click(screen->DoubleItButton);
    EXPECT_EQ(AdCounters::Get().EarnedBySource["DoublePrestigeTokens"], 1);
    world.Seconds(2);
    EXPECT_FALSE(screen->IsOpen);
    EXPECT_DOUBLE_EQ(double(Player::WorldData->PrestigeCurrency), 34);
    auto* newShop = again.GetWindow<PrestigeShopWindow>();
    ASSERT_TRUE(newShop->IsOpen);
    EXPECT_EQ(newShop->TokenAmount->GetText(), "34");

    // Firepower: damage x1.1 for good.
    const double before = Modifiers::Instance()->ProcessStat(Stat::DAMAGE, 100);
    const PrestigeShopWindow::Entry* firepower = newShop->EntryOf("damage");
    ASSERT_NE(firepower, nullptr);
    pointer.Click(firepower->Button);
    EXPECT_EQ(newShop->TokenAmount->GetText(), "31");
    EXPECT_NEAR(Modifiers::Instance()->ProcessStat(Stat::DAMAGE, 100), before * 1.1, 1e-3);
    pointer.Click(newShop->CloseButton);
    ASSERT_FALSE(newShop->IsOpen);

    // The world map: the graveyard costs forest coins the player lacks.
    auto* map = again.GetWindow<SectionalWorldMap>();
    pointer.Click(world.Ui().WorldButtonRoot);
    ASSERT_TRUE(map->IsOpen);
    EXPECT_EQ(map->Forest.TextInBG->GetText(), "You are Here");
    EXPECT_FALSE(map->Forest.Button->GetNode()->ActiveSelf());
    EXPECT_TRUE(map->Graveyard.Button->GetNode()->ActiveSelf());
    EXPECT_EQ(map->Graveyard.ButtonText->GetText(), "<sprite name=Coin_forest> 250.00K");
    EXPECT_FALSE(map->Graveyard.Button->Interactable);
    EXPECT_TRUE(map->Desert.Disabled);
    EXPECT_FALSE(map->Desert.Button->GetNode()->ActiveSelf());
    // A refused payment unlocks nothing and logs no unlock.
    VxAnalytics::ClearRecorded();
    EXPECT_FALSE(map->BuyWorld(Config::GetWorld("world1-graveyard"), Config::GetWorld("world1")));
    EXPECT_EQ(Count("world_unlocked"), 0);

    Player::EarnRawMoney(250000, "test");
    map->UpdateMap(false);
    ASSERT_TRUE(map->Graveyard.Button->Interactable);
    pointer.Click(map->Graveyard.Button);
    EXPECT_EQ(Count("world_unlocked"), 1);
    EXPECT_EQ(map->Graveyard.ButtonText->GetText(), "Enter");
    pointer.Click(map->Graveyard.Button, 60);
    EXPECT_EQ(Player::WorldId, "world1-graveyard");
    EXPECT_EQ(Player::GlobalData.LastPlayedWorld, "world1-graveyard");
    EXPECT_EQ(Count("switched_worlds"), 1);
    // Saved before the switch: the world one record on the device holds the bought bonus.
    EXPECT_EQ(Player::LoadedWorlds.at("world1")->Bonuses.at(0).Purchased, 1);
}

TEST(PrestigeAndWorldsInTheGame, TheRunningEventIsShownAndEnteredFromTheMap) {
    BootedWorld world;
    // Inside the packaged event's dates.
    auto [start, ok] = VxTime::GetTimeFromString("2024/01/10 12:00");
    ASSERT_TRUE(ok);
    dynamic_cast<ManualClock&>(VxTime::GetClock()).Set(start);
    Player::GlobalData.UnlockedWorldButton = true;
    OpenFeatureButtons(world);
    PointerPlayer pointer(world);
    Events* events = Events::Instance();
    ASSERT_NE(events->CurrentEvent, nullptr);
    EXPECT_EQ(events->CurrentEvent->EventId, "event-harvest");
    world.Frames(3);
    EXPECT_TRUE(world.Ui().EventShopTimerRoot->ActiveSelf());
    EXPECT_EQ(events->CurrentFormattedTime, "18d 11h");

    auto* map = world.Windows().GetWindow<SectionalWorldMap>();
    pointer.Click(world.Ui().WorldButtonRoot);
    ASSERT_TRUE(map->IsOpen);
    EXPECT_EQ(map->Event.Text->GetText(), "Harvest Festival");
    EXPECT_NE(map->Event.TextInBG->GetText().find("Ends in: "), std::string::npos);
    // Rebuilding the map never stacks the event button's action.
    for (int i = 0; i < 3; ++i)
        map->UpdateMap(false);
    pointer.Click(map->Event.Button);
    auto* rewards = world.Windows().GetWindow<EventRewardsWindow>();
    ASSERT_TRUE(rewards->IsOpen);
    EXPECT_EQ(rewards->EventTitle->GetText(), "Harvest Festival");
    EXPECT_EQ(rewards->RewardEntries.size(), 6u);
    EXPECT_EQ(rewards->TimerText->GetText(), "Ends in: 18d 11h");
    pointer.Click(rewards->EnterWorldButton, 60);
    EXPECT_EQ(Player::WorldId, "event-harvest");
    world.Frames(3);
    EXPECT_TRUE(world.Ui().EventTimerRoot->ActiveSelf());
    EXPECT_EQ(world.Ui().CoinImage->Sprite, "Coin_event-harvest");
}

// The feature chapters of prestige, its shop and the world map open their buttons when they come due.
TEST(PrestigeAndWorldsInTheGame, TheChaptersOpenTheCrownAndTheGlobe) {
    BootedWorld world;
    auto& global = Player::GlobalData;
    global.HeroTutorialCompleted = global.ShopTutorialCompleted = global.DailyRewardsTutorialCompleted = true;
    global.PlotPurchaseTutorialCompleted = global.BoostsTutorialCompleted = true;
    // A player of the prestige test group meets the prestige chapters (others have them done from the start).
    global.PrestigeTutorialCompleted = global.PrestigeShopTutorialCompleted = false;
    world.Enter("world1");
    VxButton* crown = world.Ui().PrestigeButtonRoot->GetComponent<VxButton>();
    VxButton* globe = world.Ui().WorldButtonRoot->GetComponent<VxButton>();
    EXPECT_TRUE(bool(crown->ClickOverride));
    EXPECT_TRUE(bool(globe->ClickOverride));
    Player::WorldData->RoundNumber = 15;
    world.Frames(3);
    // Each chapter opens its button as it starts and is complete once played (the tutorial scenarios play them).
    EXPECT_FALSE(bool(crown->ClickOverride));
    EXPECT_FALSE(global.PrestigeTutorialCompleted);
    global.PrestigeTutorialCompleted = global.PrestigeShopTutorialCompleted = true;
    EXPECT_FALSE(global.WorldsTutorialCompleted);
    Player::EarnRawMoney(250000, "test");
    world.Frames(2);
    EXPECT_FALSE(bool(globe->ClickOverride));
    EXPECT_FALSE(global.WorldsTutorialCompleted);
}

// In the prestige test group the prestige comes at round 15 and the fresh world starts with a non-stop run of
// half the old round's enemies.
TEST(PrestigeAndWorldsInTheGame, ThePrestigeTestGroupRunsNonstopAfterTheReset) {
    BootedWorld world;
    OpenFeatureButtons(world);
    GameSettings settings = GameSettings::Instance();
    settings.InPrestigeTestBucket = true;
    GameSettings::SetInstance(settings);
    Player::WorldData->RoundNumber = 20;
    ASSERT_EQ(Prestige::Instance()->GetCurrentPrestigeRound(), 15);
    ASSERT_TRUE(Prestige::Instance()->TryPrestige());
    world.Frames(60);
    Enemies* enemies = Enemies::Instance();
    EXPECT_TRUE(enemies->IsPrestigeNonstop);
    EXPECT_EQ(enemies->PrestigeSpawnCount, 10);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), 1);
    EXPECT_TRUE(world.Windows().GetWindow<PrestigeScreenWindow>()->IsOpen);
}

// The end of a non-stop run counts its rounds up, with at most thirty heads and thirty stars.
TEST(PrestigeAndWorldsInTheGame, TheNonstopSummaryCountsTheRoundsReached) {
    BootedWorld world;
    FeedbackOutlet::Current().ShowNonstopSummary(50);
    auto* summary = world.Windows().GetWindow<NonstopSummaryWindow>();
    ASSERT_TRUE(summary->IsOpen);
    world.Seconds(3);
    EXPECT_EQ(summary->Shown, 50);
    EXPECT_EQ(summary->SummaryText->GetText(), "Non-stop run: 50 rounds!");
    EXPECT_EQ(summary->ZombieHeads.size(), 30u);
    EXPECT_EQ(summary->Stars.size(), 30u);
}

} // namespace
} // namespace quorrel::testing
