/*
 * Checks which analytics events the game sends and what they carry. The fixture installs the state
 * filler and a sink that keeps events in memory; tests then log events directly or play through
 * rounds and read the result from the sink or from the recorded history. An event passes through
 * the filler, which adds the state parameters, before it reaches the sink. Services, filler and
 * audio hooks are static, so TearDown puts them back before the base fixture is taken down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../combat/combat_fixture.h"
#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "combat/analytics_state.h"
#include "combat/round_tracking.h"
#include "combat/turret_shop.h"
#include "persistence/player_login.h"
#include "platform/services/services.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

// Keeps a copy of the events in the order they arrive, so a test can look at them after the call.
class RecordingSink : public IAnalyticsSink {
public:
    std::string Name() const override { return "Recording"; }
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) noexcept override {
        Events.push_back({name, parameters});
    }
    std::vector<AnalyticsEvent> Events;
};

class AnalyticsTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        AnalyticsState::Install();
        sink = std::make_shared<RecordingSink>();
        ServiceSet set = MakeOfflineServices();
        // Replaces the offline set's sinks, leaving the recording one as the only receiver; the
        // test keeps its own shared pointer to read from it.
        set.AnalyticsSinks = {sink};
        Services::Install(std::move(set));
    }
    void TearDown() override {
        Services::Reset();
        // The filler and the audio hooks outlive the fixture, so a lambda left here by one test
        // would run in the next.
        VxAnalytics::SetStateFiller(nullptr);
        AudioAnalytic::IsAndroid = false;
        AudioAnalytic::QueryVolume = nullptr;
        CombatFixture::TearDown();
    }
    // Needs at least one event, since back() on an empty vector is undefined. It returns a copy,
    // so a kept result does not change when more events arrive.
    AnalyticsParameters Last() const { return sink->Events.back().Parameters; }
    std::shared_ptr<RecordingSink> sink;
};

TEST_F(AnalyticsTest, StateParametersOverwriteTheCallersAndReachEverySink) {
    Build(false);
    SetRound(7);
    Player::GlobalData.GemCount = 55;
    // The caller's "state-round" of 999 must lose to the real round 7, while "turret-id", which is
    // no state parameter, must come through untouched.
    AnalyticsParameters parameters{{"state-round", "999"}, {"turret-id", "Lvl_003"}};
    VxAnalytics::LogEvent("turret-purchased", parameters);
    ASSERT_EQ(sink->Events.size(), 1u);
    EXPECT_EQ(sink->Events.front().Name, "turret-purchased");
    const AnalyticsParameters p = Last();
    EXPECT_EQ(p.at("state-round"), "7");
    EXPECT_EQ(p.at("turret-id"), "Lvl_003");
    EXPECT_EQ(p.at("state-world"), "world1");
    EXPECT_EQ(p.at("state-gems"), "55");
    EXPECT_EQ(p.at("state-breach-test-bucket"), "Unset");
    EXPECT_EQ(p.at("state-enemy-count"), "24");
    EXPECT_EQ(p.at("state-highest-merger"), "-1");
    // The caller's map is extended in place.
    EXPECT_EQ(parameters.at("state-round"), "7");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Sent analytics event: turret-purchased"));
}

TEST_F(AnalyticsTest, EveryEventOfARoundAndAPurchaseIsCataloguedWithItsParameters) {
    SetRound(10);
    Build();
    Spawn(0, 5);
    // Enough money that pressing the first shop entry really buys a turret and sends the purchase
    // events.
    Player::ActiveCurrency().Amount = 1e6;
    auto* shop = Node::Create("Shop")->AddComponent<TurretShop>();
    shop->Open();
    shop->UpdateIfOpen(0);
    shop->ActiveEntries.front()->Press();
    shop->Close();
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 600));
    ASSERT_TRUE(RunUntil([&] { return !spawner->IsSpawning; }, 60 * 60));
    // Forces a loss without waiting for enemies to get through. The test then waits for a new
    // round to begin, so that the same run can also produce a win.
    spawner->HomeHealth = 0;
    ASSERT_TRUE(RunUntil([&] { return Events("round-loss") > 0; }, 60 * 30));
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 30));
    // Stopping the spawner and clearing the field leaves nothing to fight, which ends the round as
    // won.
    spawner->IsSpawning = false;
    spawner->RemoveEnemies();
    ASSERT_TRUE(RunUntil([&] { return Events("round-won") > 0; }, 60 * 30));
    std::set<std::string> names;
    for (const AnalyticsEvent& event : VxAnalytics::Recorded()) {
        names.insert(event.Name);
        // The check runs one way: the event must be in the catalogue and carry the parameters
        // listed there, but extra parameters are not reported. The assertion on the entry stops
        // the test before a null entry would be read.
        const auto* entry = AnalyticsCatalogue::Find(event.Name);
        ASSERT_NE(entry, nullptr) << event.Name;
        for (std::string_view parameter : entry->Parameters)
            EXPECT_EQ(event.Parameters.count(std::string(parameter)), 1u) << event.Name << " " << parameter;
        EXPECT_EQ(event.Parameters.count("state-round"), 1u) << event.Name;
    }
    // Without this list the loop above would also pass if one of these events had never been sent.
    for (const char* expected :
         {"round-won", "round-loss", "reward-ad-offered", "turret-purchased", "turret-shop-opened", "money_sink"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
}

TEST_F(AnalyticsTest, PlayerIdAndDaysAppearOnlyOnceKnown) {
    VxAnalytics::LogEvent("interstitial-shown");
    EXPECT_EQ(Last().at("state-playfabid"), "null-playfab-id");
    EXPECT_EQ(Last().count("sate-total-play-time"), 0u);
    EXPECT_EQ(Last().count("state-day"), 0u);

    Node::Create("Login")->AddComponent<PlayerLogin>()->PlayFabID = "A1B2C3D4E5F60718";
    // Three full days of 86400 seconds plus 5 seconds ago. The extra seconds keep the login
    // clearly past the third day, so the expected value is "3" and not "2".
    Player::GlobalData.FirstLogin = LocalDateTime::Now().AddSeconds(-3 * 86400 - 5).ToInvariantString();
    Player::GlobalData.TotalPlayTime = 12.5f;
    VxAnalytics::LogEvent("interstitial-shown");
    EXPECT_EQ(Last().at("state-playfabid"), "A1B2C3D4E5F60718");
    EXPECT_EQ(Last().at("sate-total-play-time"), "12.5");
    EXPECT_EQ(Last().at("state-day"), "3");
}

TEST_F(AnalyticsTest, AFailingStateNeverReachesTheCaller) {
    // Stands in for state that cannot be read. The exception must end up in the error log and not
    // in the game code that logged the event.
    VxAnalytics::SetStateFiller([](AnalyticsParameters&) { throw std::runtime_error("no world"); });
    EXPECT_NO_THROW(VxAnalytics::LogEvent("round-won"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception during analytic event: \nno world"));
}

TEST_F(AnalyticsTest, AudioAnalyticReportsUnknownWhenTheVolumeQueryFails) {
    AudioAnalytic::LogAudioAnalytic(10);
    EXPECT_TRUE(sink->Events.empty()) << "only Android devices report";
    AudioAnalytic::IsAndroid = true;
    // A failing volume query must not lose the event; it is still sent, with "Unknown" as the
    // system state and a warning in the log.
    AudioAnalytic::QueryVolume = []() -> double { throw std::runtime_error("no audio service"); };
    AudioAnalytic::LogAudioAnalytic(10);
    ASSERT_EQ(sink->Events.size(), 1u);
    EXPECT_EQ(sink->Events.back().Name, "Audio-Round");
    EXPECT_EQ(Last().at("round"), "10");
    EXPECT_EQ(Last().at("game-state"), "Enabled");
    EXPECT_EQ(Last().at("system-state"), "Unknown");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to get system audio level no audio service"));
    // A volume of 0.04 is above zero but still counts as "Disabled". The game state is "Disabled"
    // here with music and sound both off.
    AudioAnalytic::QueryVolume = [] { return 0.04; };
    Player::GlobalData.MusicEnabled = false;
    Player::GlobalData.SoundEnabled = false;
    AudioAnalytic::LogAudioAnalytic(20);
    EXPECT_EQ(Last().at("game-state"), "Disabled");
    EXPECT_EQ(Last().at("system-state"), "Disabled");
}

TEST_F(AnalyticsTest, RoundTrackerWritesOneLinePerFinishedRound) {
    const TempFolder temp("rounds");
    const std::filesystem::path& folder = temp.Path();
    RoundTracking::Enabled = true;
    RoundTracking::OutputFolder = folder.string();
    Build(false);
    // The prestige count is part of the output name, so 2 leads to Rounds-P2.csv.
    Player::WorldData->PrestigeCount = 2;
    auto* tracking = Node::Create("Tracking")->AddComponent<RoundTracking>();
    tracking->Initialize();
    tracking->CurrentRound.MergesToComplete = 3;
    tracking->Play(20.4f);
    SetRound(2);
    Player::ActiveCurrency().Amount = 150;
    tracking->Play(0.2f);
    tracking->CurrentRound.Attempts = 2;
    tracking->Play(35);
    SetRound(3);
    // Adds no time; it lets the tracker see that the game has moved on to round 3, so that round 2
    // counts as finished.
    tracking->Play(0);
    // Switched off before the assertion, which would leave the test early on failure and keep
    // tracking on for later tests. Writing the results still works while it is off.
    RoundTracking::Enabled = false;
    ASSERT_TRUE(tracking->WriteResults());
    std::ifstream in(folder / "Rounds-P2.csv");
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, so a change to the columns or number format needs the golden
    // file changed with it.
    std::ifstream golden(std::filesystem::path(QUORREL_SOURCE_DIR) / "tests/analytics/rounds_golden.csv");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(text.str(), expected.str());
}

} // namespace
} // namespace quorrel::testing
