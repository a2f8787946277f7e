// Time away in the booted game, played with the pointer: the welcome-back and idle earnings windows, the battery
// and a time skip; and play --away from the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "core/game.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "sim/battery_window.h"
#include "sim/idle_earnings.h"
#include "sim/simulator.h"
#include "sim/time_skip.h"
#include "support/program_run.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel::testing {
namespace {

// An ad that plays to its end when `Watch` is set, and is declined otherwise.
class TestAd : public AdOutlet {
public:
    bool RewardedAdReady() override { return true; }
    // Answers inside the call itself, so the reward or the refusal is settled before the click
    // that asked for the ad returns. The placement is noted first, which means a declined ad is
    // recorded too.
    void ShowRewardedAd(RewardedAdRequest request) override {
        Placements.push_back(request.Placement);
        if (request.OnReward)
            request.OnReward(Watch);
    }
    // Counted apart from the reward callback, so a test can tell that a declined ad is answered
    // but not reported as watched.
    void AdWatched() override { ++Watched; }
    bool Watch = true;
    int Watched = 0;
    std::vector<std::string> Placements;
};

// A returning player of world1 at round 11 with every tile holding a strong turret.
class AwayWorld {
public:
    AwayWorld() {
        Player::GlobalData.Level = 11;
        world.Enter("world1");
        // Growth stops at 20 tiles or as soon as no further tile can be added, so the board may
        // end up smaller. Tiles that already hold something keep it.
        GameBoard& board = *GameBoard::Instance();
        while (board.GroundTiles.size() < 20 && board.AddNextTile(false)) {
        }
        for (GroundTile* tile : board.GroundTiles)
            if (!tile->HasOccupant())
                tile->SpawnMerger(Config::Mergers.at(14).ID);
        // Both values start at 11, the base to which the tests add the rounds won away.
        Player::WorldData->RoundNumber = 11;
        Player::WorldData->HighestRoundAchieved = 11;
        world.Frames(2);
    }
    // The outlet is static and would carry a test's ad into the next test. This body runs before
    // the member world is destroyed, so the ad is gone by the time the game shuts down.
    ~AwayWorld() { AdOutlet::SetCurrent(nullptr); }

    // The app goes to the background, the clock moves, the app comes back.
    void Leave(double seconds) {
        Engine& engine = world.Host().GetEngine();
        // The clock has to move between the two notifications, with no frame in between, or the
        // game would play through the time instead of being away for it. A negative value sets the
        // clock back.
        engine.NotifyApplicationPause(true);
        // The cast to a reference throws if the game does not run on a manual clock, so a wrong
        // setup cannot pass unnoticed.
        dynamic_cast<ManualClock&>(VxTime::GetClock()).Advance(seconds);
        engine.NotifyApplicationPause(false);
        world.Frames(2);
    }
    void Click(VxButton* button) {
        // A failed assertion here returns from Click only; the calling test carries on with its
        // next line.
        ASSERT_NE(button, nullptr);
        Vector2 at = button->GetNode()->GetComponent<RectTransform>()->ScreenPosition();
        // Press and release fall in different frames, so the game sees the pointer go down and
        // then up. Both use the position read before the press, even if the button moves
        // meanwhile.
        Input::FeedPointer(at, true);
        world.Frames(2);
        Input::FeedPointer(at, false);
        world.Frames(4);
    }
    template <class W> W* Window() { return world.Windows().GetWindow<W>(); }
    static double Money() { return Player::ActiveCurrency().Amount; }

    BootedWorld world;
};

TEST(TimeAwayInGame, TheWelcomeBackWindowPaysTheRoundsWonAwayWhenClosed) {
    AwayWorld away;
    int roundEnds = 0;
    // Adds 1 for a round won and 0 for a round lost, so the total counts wins only.
    Enemies::Instance()->OnRoundEnd.Subscribe([&](bool won) { roundEnds += won; });
    const double before = AwayWorld::Money();
    away.Leave(3 * 3600);
    auto* window = away.Window<WelcomeBackWindow>();
    ASSERT_TRUE(window->IsOpen);
    // Copied while the window is open, so the checks after the click do not depend on what closing
    // does to the window's fields.
    const double gold = window->GoldEarned;
    const int rounds = window->RoundsWon;
    EXPECT_GT(gold, 0);
    EXPECT_GT(rounds, 0);
    EXPECT_NE(window->OfflineTimeText->GetText().find("3h"), std::string::npos) << window->OfflineTimeText->GetText();
    EXPECT_NE(window->WavesAdvancedText->GetText().find(std::to_string(rounds)), std::string::npos);
    // Nothing is paid until the window closes.
    EXPECT_EQ(AwayWorld::Money(), before);

    away.Click(window->NoThanksButton);
    EXPECT_FALSE(window->IsOpen);
    // The tolerance scales with the payment: for 5,000,000 earned, the balance may be off by 5.
    EXPECT_NEAR(AwayWorld::Money(), before + gold, 1e-6 * gold);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), 11 + rounds);
    EXPECT_GE(int(Player::WorldData->HighestRoundAchieved), 11 + rounds);
    // Every round crossed ended as won, so event rewards for those rounds are not lost.
    EXPECT_EQ(roundEnds, rounds);
    // The reward was dealt: the next save takes a fresh boost snapshot.
    EXPECT_FALSE(Player::WorldData->SimulatorState.has_value());
}

TEST(TimeAwayInGame, LeavingTheWorldWithTheWelcomeBackWindowOpenStillPaysIt) {
    AwayWorld away;
    const double before = AwayWorld::Money();
    away.Leave(3 * 3600);
    auto* window = away.Window<WelcomeBackWindow>();
    ASSERT_TRUE(window->IsOpen);
    const double gold = window->GoldEarned;
    const int rounds = window->RoundsWon;
    // Nothing is clicked: entering the world again has to settle the open window. Money and round
    // are read afterwards, so the payment must be part of the state the world comes back with.
    away.world.Enter("world1");
    EXPECT_NEAR(AwayWorld::Money(), before + gold, 1e-6 * gold);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), 11 + rounds);
}

TEST(TimeAwayInGame, AWatchedAdDoublesTheWelcomeBackMoneyAndADeclinedOnePaysItOnce) {
    // Each case gets a new world, because the payment changes the balance and the round that the
    // other case would start from.
    for (bool watch : {true, false}) {
        AwayWorld away;
        auto ad = std::make_shared<TestAd>();
        ad->Watch = watch;
        AdOutlet::SetCurrent(ad);
        const double before = AwayWorld::Money();
        away.Leave(2 * 3600);
        auto* window = away.Window<WelcomeBackWindow>();
        ASSERT_TRUE(window->IsOpen);
        EXPECT_TRUE(window->Buttons->ActiveSelf());
        const double gold = window->GoldEarned;
        away.Click(window->DoubleEarnings);
        EXPECT_FALSE(window->IsOpen);
        EXPECT_EQ(ad->Placements, std::vector<std::string>{"IdleEarnings"});
        // With 500 earned, a watched ad must add 1000 and a declined one 500. Declining costs the
        // doubling, not the earnings themselves.
        EXPECT_NEAR(AwayWorld::Money(), before + (watch ? 2 : 1) * gold, 1e-6 * gold) << watch;
        EXPECT_EQ(ad->Watched, watch ? 1 : 0);
    }
}

TEST(TimeAwayInGame, AClockAYearAheadPaysNoMoreThanTheLongestAbsence) {
    AwayWorld away;
    const auto& settings = GameSettings::Instance();
    away.Leave(365 * 86400.0);
    auto* window = away.Window<WelcomeBackWindow>();
    ASSERT_TRUE(window->IsOpen);
    // Prices the longest paid absence on the same board while the window is still open, before its
    // money is paid. The settings multiplier is applied first and the idle money modifier after
    // it.
    const double capped = Simulator::Simulate(settings.IdleEarningsMaxSeconds).Money;
    EXPECT_NEAR(window->GoldEarned,
                Modifiers::Instance()->ProcessStat(Stat::IDLE_MONEY_MODIFIER, capped * settings.IdleEarningsMultiplier),
                1e-6 * window->GoldEarned);
}

TEST(TimeAwayInGame, AClockSetBackOrAShortBreakPaysNothingAndTakesNothing) {
    for (double seconds : {-86400.0, 149.0}) {
        AwayWorld away;
        const double before = AwayWorld::Money();
        away.Leave(seconds);
        EXPECT_FALSE(away.Window<WelcomeBackWindow>()->IsOpen) << seconds;
        EXPECT_EQ(AwayWorld::Money(), before);
        EXPECT_EQ(int(Player::WorldData->RoundNumber), 11);
    }
}

TEST(TimeAwayInGame, WithoutIdleProgressTheIdleEarningsWindowPaysAtOnceAndGemsPayAgain) {
    AwayWorld away;
    // Switched off before the first absence, so each one in this test is handled by the idle
    // earnings window.
    GameSettings::Instance().EnableIdleProgress = false;
    auto* window = away.Window<IdleEarnings>();

    double before = AwayWorld::Money();
    away.Leave(20);
    EXPECT_FALSE(window->IsOpen);
    EXPECT_EQ(AwayWorld::Money(), before);

    away.Leave(40);
    ASSERT_TRUE(window->IsOpen);
    // This money is already in the balance when the window opens. The base stays unchanged for the
    // later checks: with 300 paid, the balance is 300 above it now, still 300 after the refused
    // press and 600 after the gems.
    const double paid = window->deltaBalance;
    EXPECT_GT(paid, 0);
    EXPECT_NEAR(AwayWorld::Money(), before + paid, 1e-6 * paid);
    EXPECT_NE(window->detailsText->GetText().find(Vx::FormatDouble(paid, 4, 2)), std::string::npos);

    // Not enough gems: the window stays open and nothing more is paid.
    Player::GlobalData.GemCount = 0;
    away.Click(window->GemButton);
    EXPECT_TRUE(window->IsOpen);
    EXPECT_NEAR(AwayWorld::Money(), before + paid, 1e-6 * paid);

    // Exactly the price of one payment, so a count of zero afterwards shows that the gems were
    // taken once.
    Player::GlobalData.GemCount = GameSettings::Instance().SkipAdGemCost;
    away.Click(window->GemButton);
    EXPECT_FALSE(window->IsOpen);
    EXPECT_NEAR(AwayWorld::Money(), before + 2 * paid, 1e-6 * paid);
    EXPECT_EQ(int(Player::GlobalData.GemCount), 0);

    // Declining pays nothing more; the window needs no ad to be declined.
    away.Leave(60);
    ASSERT_TRUE(window->IsOpen);
    // Read after the window has opened, so it already includes the payment for these 60 seconds
    // and must stay exactly the same.
    const double again = AwayWorld::Money();
    away.Click(window->NoThanksButton);
    EXPECT_FALSE(window->IsOpen);
    EXPECT_EQ(AwayWorld::Money(), again);
}

TEST(TimeAwayInGame, TheBatteryChargesByAdsFromTheHudUpToItsCapacityAndDoublesKillMoney) {
    AwayWorld away;
    auto ad = std::make_shared<TestAd>();
    AdOutlet::SetCurrent(ad);
    auto* battery = away.Window<BatteryWindow>();
    EXPECT_EQ(away.world.Ui().BatteryText->GetText(), "Boost!");
    away.Click(away.world.Ui().BatteryButton->GetComponent<VxButton>());
    ASSERT_TRUE(battery->IsOpen);
    EXPECT_EQ(battery->AddHoursText->GetText(), "Add 2 Hours!");
    // Passing 1 through the stat returns the bare multiplier: 1 with an empty battery, 2 once it
    // is charged.
    EXPECT_EQ(Modifiers::Instance()->ProcessStat(Stat::MONEY, 1), 1);

    // Taken before the click, which itself runs six frames; the one-second tolerance below covers
    // them.
    const double pressedAt = VxTime::GetTime();
    away.Click(battery->AddHours);
    // An empty battery charges from the press.
    EXPECT_NEAR(Player::GlobalData.BatteryChargeExpiryTime, pressedAt + 2 * 3600, 1.0);
    EXPECT_EQ(Modifiers::Instance()->ProcessStat(Stat::MONEY, 1), 2);
    for (int i = 0; i < 3; ++i)
        away.Click(battery->AddHours);
    // Four charges, a few frames ago: just under the capacity of 8 hours, so one more charge is offered, and it
    // goes past 8 hours.
    EXPECT_LT(BatteryWindow::RemainingNow(), 8 * 3600);
    EXPECT_EQ(battery->AddHoursText->GetText(), "Add 2 Hours!");
    away.Click(battery->AddHours);
    // Five charges of 2 hours make 10 hours, less the little time played since the first. The
    // bound of 9.9 hours leaves 360 seconds for that.
    EXPECT_GT(BatteryWindow::RemainingNow(), 9.9 * 3600);
    EXPECT_EQ(battery->AddHoursText->GetText(), "Max");
    EXPECT_FALSE(battery->AddHours->Interactable);
    // A press on the disabled button must not ask for an ad, so the list below stays at 1 + 3 + 1
    // = 5 entries.
    away.Click(battery->AddHours);
    EXPECT_EQ(ad->Placements, std::vector<std::string>(5, "BatterySystem"));
    EXPECT_EQ(ad->Watched, 5);
    away.world.Frames(2);
    EXPECT_NE(away.world.Ui().BatteryText->GetText(), "Boost!");
    away.Click(battery->CloseButton);
    EXPECT_FALSE(battery->IsOpen);
}

TEST(TimeAwayInGame, ATimeSkipPaysItsHoursPastTheCapAndShowsWhatItPaid) {
    AwayWorld away;
    const double expected = IdleEarnings::CalculateEarnings(10 * 3600, false, true);
    // Only the last argument differs. Were the cap 10 hours or longer, both sums would be equal
    // and the test would say nothing about passing it.
    EXPECT_GT(expected, IdleEarnings::CalculateEarnings(10 * 3600, false, false));
    const double before = AwayWorld::Money();
    ASSERT_TRUE(RewardHandlers::Instance()->HandleReward(HandlerType::TIMESKIP, "timeskip", "10"));
    EXPECT_NEAR(AwayWorld::Money(), before + expected, 1e-6 * expected);
    auto* window = away.Window<TimeSkipWindow>();
    // The money arrives with the reward, but the window follows later: still closed here, open
    // after 2.1 seconds.
    EXPECT_FALSE(window->IsOpen);
    away.world.Seconds(2.1);
    ASSERT_TRUE(window->IsOpen);
    EXPECT_NE(window->Description->GetText().find(Vx::FormatDouble(expected, 4, 2)), std::string::npos);
    away.Click(window->CloseButton);
    EXPECT_FALSE(window->IsOpen);
    EXPECT_EQ(RewardHandlers::Instance()->DynamicLabel(HandlerType::TIMESKIP, "2", "timeskip"), "2 Hours");
    // The amount is text and must read as a number, so a word is refused.
    EXPECT_FALSE(RewardHandlers::Instance()->HandleReward(HandlerType::TIMESKIP, "timeskip", "two"));
}

TEST(TimeAwayInGame, BoostsThatRanOutBeforeTheGameWentAwayDoNotCountAway) {
    AwayWorld away;
    const double now = VxTime::GetTime();
    Player::GlobalData.ActiveBoosts = {ActiveBoost{Boost{Stat::DAMAGE, 3, 60, "short"}, now}};
    // Saving stores a snapshot that includes the running boost. Without it there would be no
    // outdated state for the later pause to replace.
    Game::Instance()->DoGlobalSave();
    ASSERT_TRUE(Player::WorldData->SimulatorState.has_value());
    // The boost runs out while the game is still played, an hour before it goes to the background.
    dynamic_cast<ManualClock&>(VxTime::GetClock()).Advance(3600);
    // Removed by hand, since no frame runs after the clock moves in which the game could drop it.
    Player::GlobalData.ActiveBoosts.clear();
    // Leave would resume at once; the modifiers have to be checked between pause and resume.
    away.world.Host().GetEngine().NotifyApplicationPause(true);
    SimulatedModifiers& modifiers = SimulatedModifiers::Instance();
    modifiers.Initialize();
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 1);
    away.world.Host().GetEngine().NotifyApplicationPause(false);
}

// The last line the command printed, read as JSON.
nlohmann::json RunCliJson(const std::string& arguments, int& exitCode) {
    const ProgramRun run = RunCli(arguments, false);
    exitCode = run.ExitCode;
    return LastJsonLine(run.Output);
}

TEST(TimeAwayCommands, PlayAwayPaysTheIdleMoneyAndRoundsAndSimulateTellsThem) {
    // The process id keeps test programs running at the same time out of each other's saves.
    const auto saves = std::filesystem::temp_directory_path() / ("quorrel-away-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    const std::string dir = " --save-dir " + saves.string();
    int exitCode = -1;
    // 36,000 frames are ten minutes of play at 60 frames a second. They create the save that the
    // later commands read.
    nlohmann::json played = RunCliJson(
        "play --headless --offline --test-player --seed 4 --frames " + std::to_string(10 * 60 * 60) + dir, exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(played.is_object());
    const int round = played["round"].get<int>();

    nlohmann::json simulated = RunCliJson("simulate --world world1 --round " + std::to_string(round) + dir, exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(simulated.is_object());
    for (const char* key : {"rounds", "boss", "money", "gems"})
        EXPECT_TRUE(simulated.contains(key)) << key;
    EXPECT_GT(simulated["money"].get<double>(), 0);

    // Only 60 frames are played after the return, so the final round can be compared exactly with
    // the starting round plus the simulated ones; a longer run could win more.
    nlohmann::json away = RunCliJson("play --headless --offline --away 10800 --frames 60" + dir, exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(away.is_object() && away.contains("away")) << away.dump();
    EXPECT_TRUE(away["away"]["welcome_back"].get<bool>());
    EXPECT_GT(away["away"]["idle_money"].get<double>(), 0);
    EXPECT_EQ(away["away"]["rounds_advanced"].get<int>(), simulated["rounds"].get<int>());
    EXPECT_EQ(away["round"].get<int>(), round + simulated["rounds"].get<int>());

    RunCliJson("simulate --world nowhere --round 3" + dir, exitCode);
    EXPECT_EQ(exitCode, 2);
    std::filesystem::remove_all(saves);
}

} // namespace
} // namespace quorrel::testing
