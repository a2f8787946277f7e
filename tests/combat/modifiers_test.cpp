/*
 * Exercises the registry of timed stat multipliers. Apply stores a factor under a stat and an id,
 * ageing moves its time on, and ProcessStat multiplies a value by the factors still running before
 * the registered processors see it. SaveModifiers writes the entries to Player::GlobalData, from
 * where Initialize fills a new registry and ages real-time entries by the time since
 * LastPlayedTime. Factors are gathered per frame, so the last tests make changes in the middle of
 * a frame and expect ProcessStat and FrameStat to follow them. The prestige, boost and battery
 * calculations are also tested on their own.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "progression/boosts.h"
#include "progression/modifiers.h"
#include "progression/player_fixture.h"
#include "progression/stat_processors.h"

namespace quorrel {
namespace {

// The round the stat modifiers read, and the money flights they ask for, as a test sets them.
class ScriptedRound : public WorldOutlet {
public:
    double Reward = 0;
    int Count = 0;
    double MonsterReward() override { return Reward; }
    int EnemyCount() override { return Count; }
};

// Keeps each amount passed to the money animation, which can differ from the amount paid out.
class RecordedMoneyFlights : public FeedbackOutlet {
public:
    std::vector<double> Amounts;
    void MoneyEarnedAtBoxButton(double amount) override { Amounts.push_back(amount); }
};

class ModifiersTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        WorldOutlet::SetCurrent(round);
        FeedbackOutlet::SetCurrent(flights);
        Player::InitializeWorldData("world1");
    }
    // The outlets are process-wide, so without this a later test that sets none of its own would
    // still reach this test's round and flights.
    void TearDown() override {
        WorldOutlet::SetCurrent(nullptr);
        FeedbackOutlet::SetCurrent(nullptr);
        PlayerFixture::TearDown();
    }
    std::shared_ptr<ScriptedRound> round = std::make_shared<ScriptedRound>();
    std::shared_ptr<RecordedMoneyFlights> flights = std::make_shared<RecordedMoneyFlights>();

    // Saves the modifiers as they stand and restores them into a new registry after `secondsAway`.
    Modifiers* RestoreAfter(const Modifiers& before, double secondsAway) {
        before.SaveModifiers();
        // The time of leaving must be stamped before the clock moves; stamped afterwards, the
        // absence would come out as zero.
        Player::GlobalData.LastPlayedTime = LocalDateTime::Now().ToInvariantString();
        clock->Advance(secondsAway);
        // The restored registry is a separate object, so whatever it knows has come through the
        // saved player data.
        auto* after = Spawn<Modifiers>();
        after->Initialize();
        return after;
    }
};

// Exact comparison is intended: without factors the value must come back unchanged. An unknown id
// reports zero time left instead of failing.
TEST_F(ModifiersTest, NothingAppliedLeavesValuesAlone) {
    const Modifiers& modifiers = *Spawn<Modifiers>();
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 12.5), 12.5);
    EXPECT_EQ(modifiers.ProcessStat(Stat::CRIT_CHANCE, 1.0), 1.0);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "none"), 0);
}

TEST_F(ModifiersTest, ActiveUntilTheDurationHasPassed) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::DAMAGE, "ad", 300, 2, false);
    struct Step {
        double age;
        double multiplied;
        double remaining;
    };
    // The ages add up to 0, 299.5, 300 and 300.25 seconds. At exactly 300 the time left is already
    // 0 but the factor still applies; it ends once the age is past the duration.
    const std::vector<Step> steps = {{0, 2, 300}, {299.5, 2, 0.5}, {0.5, 2, 0}, {0.25, 1, 0}};
    for (const Step& step : steps) {
        modifiers.AgeModifiers(step.age, false);
        EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), step.multiplied) << "after +" << step.age;
        EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "ad"), step.remaining) << "after +" << step.age;
    }
}

TEST_F(ModifiersTest, ApplyingAgainLengthensAndKeepsTheFirstValue) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::MONEY, "ad", 300, 2, false);
    modifiers.AgeModifiers(100, false);
    // After 100 of 300 seconds 200 are left, and the second Apply adds its 300 to make 500. Its
    // factor of 5 and its game-time flag are both dropped, because the first entry's settings stay
    // in force.
    modifiers.Apply(Stat::MONEY, "ad", 300, 5, true);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::MONEY, "ad"), 500);
    EXPECT_EQ(modifiers.ProcessStat(Stat::MONEY, 1), 2);
    EXPECT_FALSE(modifiers.AllMultiplers.at(Stat::MONEY).at("ad").IsGameTime);

    // Once run out and removed by the bonus display, the id starts afresh.
    modifiers.AgeModifiers(600, false);
    // Ageing by itself leaves a spent entry in the map, so the test erases it the way the display
    // would before applying the id again.
    modifiers.AllMultiplers.at(Stat::MONEY).erase("ad");
    modifiers.Apply(Stat::MONEY, "ad", 60, 3, false);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::MONEY, "ad"), 60);
    EXPECT_EQ(modifiers.ProcessStat(Stat::MONEY, 1), 3);
}

// Even 1e7 seconds don't end the factor, so 2 still becomes 3. The time left reads 0, as it does
// for a spent modifier, so a zero there doesn't tell whether the modifier has ended.
TEST_F(ModifiersTest, NegativeDurationIsPermanent) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::ATTACK_SPEED, "item", -1, 1.5, false);
    modifiers.AgeModifiers(1e7, false);
    EXPECT_EQ(modifiers.ProcessStat(Stat::ATTACK_SPEED, 2), 3);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::ATTACK_SPEED, "item"), 0);
}

TEST_F(ModifiersTest, StatsBeyondAttackSpeedAreRefused) {
    struct Case {
        Stat stat;
        std::string error;
    };
    // The cast values lie outside the named stats on both sides, and the log shows them as plain
    // numbers.
    const std::vector<Case> cases = {{Stat::GAME_SPEED, "Unhandled stat GAME_SPEED"},
                                     {static_cast<Stat>(42), "Unhandled stat 42"},
                                     {static_cast<Stat>(-1), "Unhandled stat -1"}};
    for (const Case& c : cases) {
        // Each case gets its own registry and log capture, so neither an entry nor a message from
        // an earlier case can decide the result.
        Modifiers& modifiers = *Spawn<Modifiers>();
        LogCapture capture;
        modifiers.Apply(c.stat, "x", 60, 2, false);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error)) << c.error;
        EXPECT_TRUE(modifiers.AllMultiplers.empty());
    }
}

// The payout is reward × enemy count × factor, 10 × 12 × 2 = 240. A MONEY doubler is applied first
// to show that it's left out; with it the sum would be 480.
TEST_F(ModifiersTest, StaticMoneyPaysAtOnceAndStoresNothing) {
    const std::vector<double>& animations = flights->Amounts;
    round->Reward = 10;
    round->Count = 12;
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::MONEY, "double", 60, 2, false);
    modifiers.Apply(Stat::STATIC_MONEY, "wave", 60, 2, false);
    EXPECT_EQ(Player::ActiveCurrency().Amount, 240) << "not passed through MONEY";
    EXPECT_FALSE(modifiers.AllMultiplers.contains(Stat::STATIC_MONEY));
    EXPECT_EQ(animations, std::vector<double>{240});

    // With no reward the product is 0, yet the animation is asked to show 1.
    round->Reward = 0;
    modifiers.Apply(Stat::STATIC_MONEY, "wave", 60, 2, false);
    EXPECT_EQ(animations.back(), 1) << "the animation shows at least one coin";
}

TEST_F(ModifiersTest, PauseStopsOnlyGameTimeModifiers) {
    struct Case {
        bool paused;
        double gameTimeLeft;
        double realTimeLeft;
    };
    // Ten seconds pass in both cases. Unpaused, both modifiers fall from 100 to 90; paused, the
    // game-time one stays at 100.
    const std::vector<Case> cases = {{false, 90, 90}, {true, 100, 90}};
    for (const Case& c : cases) {
        Modifiers& modifiers = *Spawn<Modifiers>();
        modifiers.Apply(Stat::DAMAGE, "game", 100, 2, true);
        modifiers.Apply(Stat::DAMAGE, "real", 100, 2, false);
        modifiers.AgeModifiers(10, c.paused);
        EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "game"), c.gameTimeLeft);
        EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "real"), c.realTimeLeft);
    }
}

// Two real half seconds pass, the first one paused at time scale 0 and the second unpaused at
// scale 0.1. The real-time modifier loses both, 100 - 1 = 99, and the game-time one loses the
// second in full, leaving 99.5. Ageing by the scaled delta passed in would take just 0.05 there,
// so game time here means unpaused time, not scaled time.
TEST_F(ModifiersTest, FramesAgeModifiersOnRealTimeEvenAtTimeScaleZero) {
    auto* pause = Spawn<GamePause>();
    pause->PauseRequest(pause);
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::DAMAGE, "game", 100, 2, true);
    modifiers.Apply(Stat::DAMAGE, "real", 100, 2, false);
    Time::SetTimeScale(0);
    engine.Step(0.5f);
    modifiers.UpdateModifiers(Time::DeltaTime());
    pause->RemovePauseRequest(pause);
    Time::SetTimeScale(0.1f);
    engine.Step(0.5f);
    modifiers.UpdateModifiers(Time::DeltaTime());
    // The time scale is process-wide, so it's put back before the checks.
    Time::SetTimeScale(1);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "game"), 99.5);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "real"), 99);
}

// Fifty seconds are played and sixty spent away. The game-time entry loses the fifty, 150 - 50 =
// 100, and the real-time one loses both, 150 - 50 - 60 = 40. Both still run, so damage is 2 × 3 =
// 6. The short one had 30 seconds left, less than the absence, so money is back to a factor of 1.
TEST_F(ModifiersTest, RestoreAgesRealTimeModifiersByTheTimeAway) {
    Modifiers& before = *Spawn<Modifiers>();
    before.Apply(Stat::DAMAGE, "game", 150, 2, true);
    before.Apply(Stat::DAMAGE, "real", 150, 3, false);
    before.Apply(Stat::MONEY, "short", 80, 5, false);
    before.Apply(Stat::ATTACK_SPEED, "forever", -1, 1.5, false);
    before.AgeModifiers(50, false);

    const Modifiers* after = RestoreAfter(before, 60);
    EXPECT_EQ(after->GetTimeRemaining(Stat::DAMAGE, "game"), 100);
    EXPECT_EQ(after->GetTimeRemaining(Stat::DAMAGE, "real"), 40);
    EXPECT_EQ(after->ProcessStat(Stat::DAMAGE, 1), 6);
    EXPECT_EQ(after->ProcessStat(Stat::MONEY, 1), 1) << "ran out while away";
    EXPECT_TRUE(after->AllMultiplers.at(Stat::MONEY).contains("short")) << "kept until the display removes it";
    EXPECT_EQ(after->ProcessStat(Stat::ATTACK_SPEED, 1), 1.5);
}

// The device clock is outside input: set back, it gives a real-time modifier no time beyond what was left.
TEST_F(ModifiersTest, RestoreAfterTheClockMovedKeepsTheTimeLeftSane) {
    struct Case {
        double secondsAway;
        double remaining;
    };
    // Each case leaves with 300 - 50 = 250 seconds. A minute away gives 190, a clock set back by a
    // day or a year counts as no absence, and a year forward ends at 0, not below.
    const std::vector<Case> cases = {{60, 190}, {-86400, 250}, {-365.0 * 86400, 250}, {365.0 * 86400, 0}};
    for (const Case& c : cases) {
        Modifiers& before = *Spawn<Modifiers>();
        before.Apply(Stat::MONEY, "ad", 300, 2, false);
        before.AgeModifiers(50, false);
        const Modifiers* after = RestoreAfter(before, c.secondsAway);
        EXPECT_EQ(after->GetTimeRemaining(Stat::MONEY, "ad"), c.remaining) << c.secondsAway << " s away";
    }
}

TEST_F(ModifiersTest, RestoreSurvivesABadTimeAndDropsNamelessEntries) {
    // The second entry has used 10 of its 100 seconds. A last-played time that can't be parsed
    // counts as no time away, so 90 remain, and the entry with an empty id must not reach the
    // registry.
    Player::GlobalData.SaveableModifiers = {StatModifier{"", Stat::DAMAGE, false, 100, 0, false, 9},
                                            StatModifier{"real", Stat::DAMAGE, false, 100, 10, false, 2}};
    Player::GlobalData.LastPlayedTime = "yesterday-ish";
    LogCapture capture;
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Initialize();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Failed to parse datetime: yesterday-ish"));
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "real"), 90);
    EXPECT_EQ(modifiers.AllMultiplers.at(Stat::DAMAGE).size(), 1u);
}

// The saved order goes by stat and then by id, whatever the order of the Apply calls: DAMAGE "a",
// MONEY "a", MONEY "b". The entries with a duration of 10 are spent after 20 seconds but are
// written all the same, with their full age.
TEST_F(ModifiersTest, SaveKeepsExpiredModifiersStatByStat) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::MONEY, "b", 10, 2, false);
    modifiers.Apply(Stat::DAMAGE, "a", 10, 2, false);
    modifiers.Apply(Stat::MONEY, "a", 1000, 2, false);
    modifiers.AgeModifiers(20, false);
    modifiers.SaveModifiers();
    const auto& saved = Player::GlobalData.SaveableModifiers;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].Stat, Stat::DAMAGE);
    EXPECT_EQ(saved[1].Id, "a");
    EXPECT_EQ(saved[2].Id, "b");
    EXPECT_EQ(saved[2].CurrentTime, 20);
}

TEST_F(ModifiersTest, ProcessorsRunInRegistrationOrderAfterTheModifiers) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::DAMAGE, "x", 60, 3, false);
    // The order shows in the result: (1 × 3 + 1) × 2 = 8, whereas the processors swapped would
    // give 7. MONEY has no modifier and skips the doubling, so it just gains 1.
    modifiers.RegisterProcessor([](Stat, double v) { return v + 1; });
    modifiers.RegisterProcessor([](Stat stat, double v) { return stat == Stat::DAMAGE ? v * 2 : v; });
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 8);
    EXPECT_EQ(modifiers.ProcessStat(Stat::MONEY, 1), 2);
}

TEST_F(ModifiersTest, BonusGroupsApplyEveryRowInOrder) {
    StatBonuses kickstart;
    kickstart.Bonuses.push_back(SingleStatBonus{});
    kickstart.Bonuses.back().Id = "kickstart";
    kickstart.Bonuses.back().Stat = Stat::DAMAGE;
    kickstart.Bonuses.back().Value = 2;
    kickstart.Bonuses.back().Duration = 120;
    // The second row is a copy of the first with another value, so both share one id. Applying the
    // group therefore acts like applying twice: the durations add up to 240 and the first value,
    // 2, stays.
    kickstart.Bonuses.push_back(kickstart.Bonuses.back());
    kickstart.Bonuses.back().Value = 4;
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(kickstart);
    EXPECT_EQ(modifiers.GetTimeRemaining(Stat::DAMAGE, "kickstart"), 240);
    EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), 2);
}

TEST(StatProcessors, PrestigeFactorsGrowAndShrinkLinearly) {
    struct Case {
        float startValue;
        int purchased;
        float factor;
    };
    // The step away from 1 is multiplied by the number bought: 1 + 3 × 0.1 = 1.3 and 1 - 4 × 0.05
    // = 0.8. Compounding would give 1.331 for the first row, which the tolerance rejects.
    const std::vector<Case> cases = {{1.1f, 3, 1.3f}, {0.95f, 4, 0.8f}, {1.0f, 5, 1.0f}, {2.0f, 1, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(PrestigeBonusFactor(c.startValue, c.purchased), c.factor, 1e-6) << c.startValue;
    }

    std::vector<PrestigeBonus> bonuses(3);
    bonuses[0].Stat = Stat::DAMAGE;
    bonuses[0].StartValue = 1.1f;
    bonuses[0].Purchased = 3;
    bonuses[1].Stat = Stat::SHOP_PRICE_MODIFIER;
    bonuses[1].StartValue = 0.95f;
    bonuses[1].Purchased = 4;
    // This bonus has a start value but no purchases, so it mustn't add to the damage factor: 10 ×
    // 1.3 stays 13.
    bonuses[2].Stat = Stat::DAMAGE;
    bonuses[2].StartValue = 5;
    bonuses[2].Purchased = 0;
    EXPECT_NEAR(ProcessPrestigeBonuses(bonuses, Stat::DAMAGE, 10), 13, 1e-5);
    EXPECT_NEAR(ProcessPrestigeBonuses(bonuses, Stat::SHOP_PRICE_MODIFIER, 10), 8, 1e-5);
    EXPECT_EQ(ProcessPrestigeBonuses(bonuses, Stat::MONEY, 10), 10);
}

TEST_F(ModifiersTest, BoostAndBatteryProcessors) {
    Player::GlobalData.ActiveBoosts = {ActiveBoost{Boost{Stat::DAMAGE, 2, 60, "a"}, 0},
                                       ActiveBoost{Boost{Stat::DAMAGE, 1.5f, 60, "b"}, 0},
                                       ActiveBoost{Boost{Stat::MONEY, 3, 60, "c"}, 0}};
    // Boosts for the same stat multiply, 2 × 1.5 = 3, and the MONEY boost plays no part.
    EXPECT_EQ(ProcessActiveBoosts(Stat::DAMAGE, 1), 3);
    EXPECT_EQ(ProcessActiveBoosts(Stat::GAME_SPEED, 1), 1);

    Player::GlobalData.BatteryChargeExpiryTime = VxTime::GetTime() + 1;
    EXPECT_EQ(ProcessBatteryCharge(Stat::MONEY, 5), 10);
    EXPECT_EQ(ProcessBatteryCharge(Stat::DAMAGE, 5), 5);
    // The clock now stands exactly at the expiry time, where the charge has already ended; a
    // second earlier it doubled money but not damage.
    clock->Advance(1);
    EXPECT_EQ(ProcessBatteryCharge(Stat::MONEY, 5), 5);
}

TEST_F(ModifiersTest, FactorsAreGatheredOncePerFrameAndMultipliedInTheirOrder) {
    Player::GlobalData.ActiveBoosts = {ActiveBoost{Boost{Stat::ENEMY_SPEED, 1.3f, 60, "a"}, VxTime::GetTime()}};
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.Apply(Stat::ENEMY_SPEED, "x", 60, 1.1, false);
    modifiers.Apply(Stat::ENEMY_SPEED, "y", 60, 0.7, false);
    modifiers.RegisterFactors(&Boosts::Factors);
    // Stepping starts a new frame, so the count taken next covers a single gathering for the four
    // calls below. The counter is static, which is why the test compares a difference.
    engine.Step(0.1f);
    const uint64_t before = Modifiers::Gatherings();
    // Rounding depends on the order of multiplication, so the exact comparison holds for modifiers
    // first and registered factors after them. The boost's factor is a float widened to double,
    // hence double(1.3f) and not 1.3.
    for (double in : {0.1, 3.7, 12345.678, 1e300})
        EXPECT_EQ(modifiers.ProcessStat(Stat::ENEMY_SPEED, in), in * 1.1 * 0.7 * double(1.3f)) << in;
    EXPECT_EQ(Modifiers::Gatherings() - before, 1u);
}

TEST_F(ModifiersTest, GatheredFactorsFollowChangesWithinTheFrame) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.RegisterFactors(&Boosts::Factors);
    Player::GlobalData.BoostInventory = {Boost{Stat::DAMAGE, 3, 60, "b"}};
    const struct {
        const char* change;
        std::function<void()> make;
        double damage;
    } cases[] = {
        {"nothing yet", [] {}, 1},
        {"a modifier applied", [&] { modifiers.Apply(Stat::DAMAGE, "x", 60, 2, false); }, 2},
        {"a boost started", [] { Boosts::Start(0); }, 6},
        {"the boost ran out, next frame", [&] { clock->Advance(61), engine.Step(0.1f); }, 2},
        {"the modifier aged out", [&] { modifiers.AgeModifiers(61, false); }, 1},
    };
    // The changes build on one another: 1, then 2, then 2 × 3 = 6. Moving the clock by 61 seconds
    // ends the boost but not the modifier, since nothing here calls UpdateModifiers; its time
    // passes in the explicit AgeModifiers call.
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(modifiers.ProcessStat(Stat::DAMAGE, 1), c.damage) << c.change;
    }
}

TEST_F(ModifiersTest, FactorsTakenForTheFrameGiveWhatTheRegistryGivesThroughChangesWithinIt) {
    Modifiers& modifiers = *Spawn<Modifiers>();
    modifiers.RegisterFactors(&Boosts::Factors);
    Player::GlobalData.BoostInventory = {Boost{Stat::ENEMY_SPEED, 1.3f, 60, "b"}};
    modifiers.Apply(Stat::ENEMY_SPEED, "x", 60, 1.1, false);
    engine.Step(0.1f);
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"nothing", [] {}},
        {"a modifier applied", [&] { modifiers.Apply(Stat::ENEMY_SPEED, "y", 60, 0.7, false); }},
        {"a boost started", [] { Boosts::Start(0); }},
        {"more factors than are kept",
         [&] {
             for (int i = 0; i < 12; ++i)
                 modifiers.Apply(Stat::ENEMY_SPEED, "many" + std::to_string(i), 60, 1.01 + i * 0.001, false);
         }},
        {"a processor that does more than multiply",
         [&] { modifiers.RegisterProcessor([](Stat, double v) { return v + 1; }); }},
    };
    for (const auto& c : cases) {
        // One FrameStat is taken before the change and one after it, and both must match
        // ProcessStat exactly, so a FrameStat held across a change may not go on giving the old
        // product. The changes pile up: by the last case there are 15 factors and a processor that
        // adds 1, which a single product can't express.
        const FrameStat before(&modifiers, Stat::ENEMY_SPEED);
        c.make();
        const FrameStat after(&modifiers, Stat::ENEMY_SPEED);
        for (double in : {0.1, 3.7, 1e300}) {
            const double expected = modifiers.ProcessStat(Stat::ENEMY_SPEED, in);
            EXPECT_EQ(before.Process(in), expected) << c.change << ", taken before, " << in;
            EXPECT_EQ(after.Process(in), expected) << c.change << ", taken after, " << in;
        }
    }
    // Without a registry the value passes through unchanged.
    EXPECT_EQ(FrameStat(nullptr, Stat::ENEMY_SPEED).Process(2.5), 2.5);
}

} // namespace
} // namespace quorrel
