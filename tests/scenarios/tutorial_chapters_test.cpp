// Every feature chapter played on the booted game with the pointer only.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "analytics/analytics_catalogue.h"
#include "board/trash_can_button.h"
#include "combat/hero_dude.h"
#include "config/config.h"
#include "foundation/vx_time.h"
#include "progression/boosts.h"
#include "progression/item_handlers.h"
#include "progression/prestige.h"
#include "scenarios/tutorial_chapter_player.h"
#include "ui/prestige_windows.h"
#include "ui/reward_windows.h"

namespace quorrel::testing {
namespace {

using Flag = bool PlayerGlobalData::*;

const std::vector<Flag>& ChapterFlags() {
    static const std::vector<Flag> flags = {
        &PlayerGlobalData::HeroTutorialCompleted,         &PlayerGlobalData::ShopTutorialCompleted,
        &PlayerGlobalData::DailyRewardsTutorialCompleted, &PlayerGlobalData::PlotPurchaseTutorialCompleted,
        &PlayerGlobalData::BoostsTutorialCompleted,       &PlayerGlobalData::PrestigeTutorialCompleted,
        &PlayerGlobalData::PrestigeShopTutorialCompleted, &PlayerGlobalData::WorldsTutorialCompleted,
        &PlayerGlobalData::EventTutorialCompleted};
    return flags;
}

// A returning player who has seen every chapter but `open`, back in the first world. The recorder starts empty
// before the switch, so a chapter that needs no gate may have started in the scene being left too.
void AllChaptersSeenBut(BootedWorld& world, Flag open) {
    for (Flag flag : ChapterFlags())
        Player::GlobalData.*flag = flag != open;
    VxAnalytics::ClearRecorded();
    world.Enter("world1");
}

// The statuses of a step logged in the present scene: from its last start on.
std::vector<std::string> InThisScene(const std::string& step) {
    std::vector<std::string> statuses = StepStatuses(step);
    auto last = std::find(statuses.rbegin(), statuses.rend(), "started");
    if (last == statuses.rend())
        return statuses;
    return {std::prev(last.base()), statuses.end()};
}

int Recorded(const std::string& event) {
    int n = 0;
    for (const auto& e : VxAnalytics::Recorded())
        n += e.Name == event;
    return n;
}

bool IsLocked(Node* button) {
    auto* vx = button->GetComponent<VxButton>();
    return vx && bool(vx->ClickOverride);
}

struct Chapter {
    std::string Step;
    Flag Completed;
    std::vector<GameSettings::Override> Settings;
    // Brings the chapter's gate about.
    std::function<void(BootedWorld&)> Gate;
    std::vector<std::string> Lines;
    // What the player got out of it.
    std::function<void(BootedWorld&)> Check;
    // A chapter without a hand waits for the player to open its window.
    std::function<void(ChapterPlayer&, BootedWorld&)> Open = {};
};

TEST(TutorialChaptersScenario, EachChapterIsPlayedThroughByPointerAndCompletesOnItsLastStep) {
    const std::vector<Chapter> chapters = {
        {"shop",
         &PlayerGlobalData::ShopTutorialCompleted,
         {},
         [](BootedWorld&) {
             GameBoard::Instance()->CurrentHighestMerger = 99;
             Player::EarnRawMoney(1e6, "test");
             Player::WorldData->RoundNumber = 3;
         },
         {"Open the shop to buy Towers directly."},
         [](BootedWorld& world) {
             EXPECT_EQ(Recorded(std::string(AnalyticsCatalogue::TurretPurchased)), 1);
             EXPECT_TRUE(world.Ui().TrashCan->GetComponent<Image>()->Enabled());
         }},
        {"daily_reward",
         &PlayerGlobalData::DailyRewardsTutorialCompleted,
         {},
         [](BootedWorld&) { Player::WorldData->RoundNumber = 5; },
         {"Open the Daily Rewards menu to get sweet prizes every day!"},
         [](BootedWorld&) { EXPECT_EQ(Player::GlobalData.StreakLength, 1); }},
        {"plot_purchase",
         &PlayerGlobalData::PlotPurchaseTutorialCompleted,
         {{"PurchasePlots", "true"}},
         [](BootedWorld&) { Player::EarnRawMoney(1e6, "test"); },
         {},
         [](BootedWorld&) { EXPECT_EQ(GameBoard::Instance()->GroundTiles.size(), 7u); }},
        {"boosts",
         &PlayerGlobalData::BoostsTutorialCompleted,
         {},
         [](BootedWorld&) {
             Player::GlobalData.BoostInventory.clear();
             Player::WorldData->RoundNumber = 8;
         },
         {"Now we have to equip the Boost. Open the Boost inventory at the top of the screen."},
         [](BootedWorld& world) {
             EXPECT_NE(Boosts::Running(Stat::GAME_SPEED), nullptr);
             EXPECT_TRUE(Player::GlobalData.BoostInventory.empty());
             EXPECT_FALSE(world.Windows().GetWindow<BoostInventoryWindow>()->IsOpen);
         }},
        {"prestige",
         &PlayerGlobalData::PrestigeTutorialCompleted,
         {{"InPrestigeTestBucket", "true"}},
         [](BootedWorld&) { Player::WorldData->RoundNumber = 15; },
         {"Open the Prestige menu to Prestige!"},
         [](BootedWorld&) { EXPECT_EQ(int(Player::WorldData->PrestigeCount), 1); }},
        {"prestige_shop",
         &PlayerGlobalData::PrestigeShopTutorialCompleted,
         {{"InPrestigeTestBucket", "true"}},
         [](BootedWorld&) { Player::WorldData->PrestigeCurrency = 1000; },
         {},
         [](BootedWorld& world) {
             const auto& entries = world.Windows().GetWindow<PrestigeShopWindow>()->Entries;
             ASSERT_FALSE(entries.empty());
             EXPECT_LT(double(Player::WorldData->PrestigeCurrency), 1000);
         },
         [](ChapterPlayer& player, BootedWorld& world) { player.Tap(world.Ui().PrestigeButtonRoot); }},
        {"worlds",
         &PlayerGlobalData::WorldsTutorialCompleted,
         {},
         [](BootedWorld&) { Player::EarnRawMoney(250000, "test"); },
         {"Open the Worlds menu to travel to different regions!"},
         [](BootedWorld&) {
             const auto& unlocked = Player::GlobalData.UnlockedWorlds;
             EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "world1-graveyard"), unlocked.end());
         }},
    };
    for (const Chapter& c : chapters) {
        SCOPED_TRACE(c.Step);
        BootedWorld world(true, c.Settings);
        AllChaptersSeenBut(world, c.Completed);
        ChapterPlayer player(world.Host());
        c.Gate(world);
        for (int i = 0; i < 60 && StepStatuses(c.Step).empty(); ++i)
            player.Step();
        ASSERT_EQ(InThisScene(c.Step), std::vector<std::string>{"started"});
        // Asked for every frame, started once; and not complete before the player has done it.
        const size_t logged = StepStatuses(c.Step).size();
        player.Run(30);
        EXPECT_EQ(StepStatuses(c.Step).size(), logged);
        EXPECT_FALSE(Player::GlobalData.*c.Completed);
        if (c.Open)
            c.Open(player, world);
        ASSERT_TRUE(player.FollowUntil([&] { return Player::GlobalData.*c.Completed; })) << player.Script();
        player.FollowUntil([] { return false; }, 100);
        EXPECT_EQ(InThisScene(c.Step), (std::vector<std::string>{"started", "complete"}));
        EXPECT_EQ(player.DialogLines, c.Lines);
        c.Check(world);
        EXPECT_EQ(VxButton::ForcePress.Get(), nullptr);
    }
}

// A new player's opening, then the hero and the shop: the hero, the trash can and the side buttons come out in
// the same session, the side buttons still locked until their own chapters.
TEST(TutorialChaptersScenario, AfterTheOpeningTheHeroTrashCanAndSideButtonsAppearWithoutAReload) {
    BootedWorld world(false);
    ChapterPlayer player(world.Host());
    ASSERT_TRUE(player.PlayOpening(6000)) << player.Script();
    GameUI& ui = world.Ui();
    auto* trash = ui.TrashCan->GetComponent<Image>();
    EXPECT_FALSE(trash->Enabled());
    EXPECT_FALSE(ui.DailyRewardButtonRoot->ActiveSelf());
    if (GameSettings::Instance().HeroEnabled) {
        EXPECT_FALSE(HeroDude::Instance()->GetNode()->ActiveSelf());
        Player::WorldData->RoundNumber = 2;
        ASSERT_TRUE(player.FollowUntil([] { return Player::GlobalData.HeroTutorialCompleted; }));
        EXPECT_TRUE(HeroDude::Instance()->GetNode()->ActiveSelf());
    }
    GameBoard::Instance()->CurrentHighestMerger = 99;
    Player::EarnRawMoney(1e6, "test");
    Player::WorldData->RoundNumber = 3;
    ASSERT_TRUE(player.FollowUntil([] { return Player::GlobalData.ShopTutorialCompleted; }));
    EXPECT_TRUE(trash->Enabled());
    for (Node* button : {ui.DailyRewardButtonRoot, ui.BoostsButtonRoot, ui.WorldButtonRoot}) {
        EXPECT_TRUE(button->ActiveSelf()) << button->Name;
        EXPECT_TRUE(IsLocked(button)) << button->Name;
    }
}

// Outside the prestige test group the prestige comes later than its chapter: the chapter's button is not forced
// while it cannot be pressed, so the window still closes.
TEST(TutorialChaptersScenario, ThePrestigeChapterBeforeThePrestigeRoundLeavesTheWindowClosable) {
    BootedWorld world;
    AllChaptersSeenBut(world, &PlayerGlobalData::PrestigeTutorialCompleted);
    Player::GlobalData.PrestigeShopTutorialCompleted = false;
    Player::WorldData->RoundNumber = 15;
    ASSERT_LT(Prestige::Instance()->CurrentHighestRound(), Prestige::Instance()->GetCurrentPrestigeRound());
    ChapterPlayer player(world.Host());
    player.Run(5);
    ASSERT_EQ(StepStatuses("prestige"), std::vector<std::string>{"started"});
    auto* shop = world.Windows().GetWindow<PrestigeShopWindow>();
    player.Tap(world.Ui().PrestigeButtonRoot);
    ASSERT_TRUE(shop->IsOpen);
    player.Run(5);
    player.Tap(shop->CloseButton->GetNode());
    EXPECT_FALSE(shop->IsOpen);
    EXPECT_FALSE(Player::GlobalData.PrestigeTutorialCompleted);
}

// Without the item the chapter hands out there is no boost to point at: the error is logged and the chapter
// goes on to the window's close button instead of forcing a hidden entry.
TEST(TutorialChaptersScenario, TheBoostsChapterWithoutItsItemPointsAtNoMissingEntry) {
    BootedWorld world;
    const ItemDefinition item = Config::Items.at("tutorial_boost");
    Config::Items.erase("tutorial_boost");
    AllChaptersSeenBut(world, &PlayerGlobalData::BoostsTutorialCompleted);
    Player::GlobalData.BoostInventory.clear();
    LogCapture log;
    ChapterPlayer player(world.Host());
    Player::WorldData->RoundNumber = 8;
    const bool done = player.FollowUntil([] { return Player::GlobalData.BoostsTutorialCompleted; });
    Config::Items.emplace("tutorial_boost", item);
    ASSERT_TRUE(done) << player.Script();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Boost inventory was empty!!!"));
    EXPECT_EQ(VxButton::ForcePress.Get(), nullptr);
}

// A player who holds a boost already starts that one: the chapter hands out no second.
TEST(TutorialChaptersScenario, TheBoostsChapterGivesNoBoostToAPlayerWhoHasOne) {
    BootedWorld world;
    AllChaptersSeenBut(world, &PlayerGlobalData::BoostsTutorialCompleted);
    Player::GlobalData.BoostInventory.clear();
    ASSERT_TRUE(BoostsHandler().HandlePurchase("", "boost_damage_30m"));
    ChapterPlayer player(world.Host());
    Player::WorldData->RoundNumber = 8;
    player.Run(5);
    ASSERT_EQ(StepStatuses("boosts"), std::vector<std::string>{"started"});
    ASSERT_EQ(Player::GlobalData.BoostInventory.size(), 1u);
    EXPECT_EQ(Player::GlobalData.BoostInventory[0].ProductId, "boost_damage_30m");
    ASSERT_TRUE(player.FollowUntil([] { return Player::GlobalData.BoostsTutorialCompleted; }));
    EXPECT_NE(Boosts::Running(Stat::DAMAGE), nullptr);
    EXPECT_EQ(Boosts::Running(Stat::GAME_SPEED), nullptr);
}

// With every ground location taken (a world with more tile rows than places on its board) the plot chapter cannot
// place its plot: it logs why, stays incomplete and waits for the next world scene.
TEST(TutorialChaptersScenario, ThePlotChapterOnAFullBoardLogsAndStaysIncomplete) {
    BootedWorld world(true, {{"PurchasePlots", "true"}});
    AllChaptersSeenBut(world, &PlayerGlobalData::PlotPurchaseTutorialCompleted);
    GameBoard* board = GameBoard::Instance();
    while (board->AddNextTile(false)) {
    }
    while (board->GroundTileConfig.size() <= board->GroundTiles.size())
        board->GroundTileConfig.push_back(board->GroundTileConfig.back());
    Player::EarnRawMoney(1e15, "test");
    LogCapture log;
    world.Frames(60);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to spawn purchasable plot. Gameboard could be full"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(StepStatuses("plot_purchase").empty());
    EXPECT_FALSE(Player::GlobalData.PlotPurchaseTutorialCompleted);
}

void SetClock(const char* text) {
    auto [time, ok] = VxTime::GetTimeFromString(text);
    ASSERT_TRUE(ok);
    dynamic_cast<ManualClock&>(VxTime::GetClock()).Set(time);
}

// The first half runs where the event button is pressed, the second in the event world after the switch.
TEST(TutorialChaptersScenario, TheEventChapterSendsThePlayerToTheEventAndEndsThere) {
    BootedWorld world;
    SetClock("2024/01/10 12:00");
    Player::GlobalData.UnlockedWorldButton = true;
    AllChaptersSeenBut(world, &PlayerGlobalData::EventTutorialCompleted);
    ChapterPlayer player(world.Host());
    ASSERT_TRUE(player.FollowUntil([] { return Player::WorldId == "event-harvest"; })) << player.Script();
    EXPECT_EQ(InThisScene("events"), std::vector<std::string>{"started"});
    EXPECT_EQ(StepStatuses("events-mid"), std::vector<std::string>{"complete"});
    EXPECT_TRUE(Player::GlobalData.EventTutorialCompleted);

    ASSERT_TRUE(player.FollowUntil([] { return !StepStatuses("events-end").empty(); }));
    EXPECT_TRUE(IsLocked(world.Ui().WorldButtonRoot));
    ASSERT_TRUE(player.FollowUntil([] { return !TutorialManager::Instance()->DialogTextRoot->ActiveSelf(); }));
    Player::WorldData->RoundNumber = 2;
    ASSERT_TRUE(player.FollowUntil([] { return StepStatuses("events-end").size() == 2; }));
    EXPECT_EQ(StepStatuses("events-end"), (std::vector<std::string>{"started", "complete"}));
    EXPECT_FALSE(IsLocked(world.Ui().WorldButtonRoot));
    EXPECT_FALSE(LeadTutorial::InTheMiddleOfEventTutorial);
    const std::vector<std::string> lines = {
        "There's an event happening! Open the Worlds menu to travel to it.",
        "Welcome to this limited time event! Get as far as you can before the end of the event to earn badges and "
        "rewards!",
        "Badges are a great way to see your progress. They are always available on the badge menu in the world map!"};
    EXPECT_EQ(player.DialogLines, lines);
}

// A player sent to the event who comes back in another world meets the second half only in the event world.
TEST(TutorialChaptersScenario, TheEventChaptersSecondHalfWaitsForTheEventWorld) {
    BootedWorld world;
    SetClock("2024/01/10 12:00");
    AllChaptersSeenBut(world, nullptr);
    LeadTutorial::InTheMiddleOfEventTutorial = true;
    world.Enter("world1");
    world.Frames(30);
    EXPECT_TRUE(StepStatuses("events-end").empty());
    EXPECT_TRUE(LeadTutorial::InTheMiddleOfEventTutorial);
    world.Enter("event-harvest");
    world.Frames(5);
    EXPECT_EQ(StepStatuses("events-end"), std::vector<std::string>{"started"});
    EXPECT_FALSE(LeadTutorial::InTheMiddleOfEventTutorial);
}

// A visitor of an event world has seen what the chapter shows.
TEST(TutorialChaptersScenario, APlayerWhoVisitedAnEventWorldNeverSeesTheEventChapter) {
    BootedWorld world;
    SetClock("2024/01/10 12:00");
    Player::GlobalData.WorldsVisitted.push_back("event-harvest");
    AllChaptersSeenBut(world, &PlayerGlobalData::EventTutorialCompleted);
    world.Frames(10);
    EXPECT_TRUE(Player::GlobalData.EventTutorialCompleted);
    EXPECT_TRUE(StepStatuses("events").empty());
}

} // namespace
} // namespace quorrel::testing
