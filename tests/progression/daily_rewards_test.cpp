/*
 * Tests the daily reward cycle on a manual clock: when a claim opens, which row it pays, and which
 * reminders it schedules. A claim takes the row for the current streak and passes its data to the
 * handler registered for its type. Here that handler is a recorder, so a test can read back what
 * was paid. The static config table and the installed services are filled before each test and
 * emptied after it.
 */
#include "progression/daily_rewards.h"

#include "config/config.h"
#include "platform/services/services.h"
#include "progression/player_fixture.h"
#include "progression/reward_handlers.h"

namespace quorrel::testing {
namespace {

// Records each grant as product id and data, so one string shows both the row and the amount.
struct CountingHandler : IRewardHandler {
    std::vector<std::string> granted;
    bool HandlePurchase(const std::string& data, const std::string& productId) override {
        granted.push_back(productId + "=" + data);
        return true;
    }
    // The capital G differs from the row's Title, which tells a label made by the handler from the
    // fallback.
    std::optional<std::string> DynamicLabel(const std::string& data, const std::string&) override {
        return data + " Gems";
    }
};

class DailyRewardsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        auto set = MakeOfflineServices();
        notifications = std::make_shared<LocalNotifications>();
        // The fixture keeps its own pointer to the notifications so that tests can read what was
        // scheduled.
        set.Notifications = notifications;
        Services::Install(set);
        Config::DailyRewards.clear();
        // Three rows worth 10, 20 and 30, so the cycle wraps after the third claim.
        for (int day = 1; day <= 3; ++day) {
            DailyReward row;
            row.Day = day;
            row.HandlerType = HandlerType::GEMS;
            row.HandlerData = std::to_string(day * 10);
            row.Title = std::to_string(day * 10) + " gems";
            Config::DailyRewards.push_back(row);
        }
        handlers = Spawn<RewardHandlers>();
        auto owned = std::make_unique<CountingHandler>();
        // The raw pointer is taken before ownership moves to the handlers component, and is valid
        // only while that component keeps the handler.
        gems = owned.get();
        handlers->RegisterHandler(HandlerType::GEMS, std::move(owned));
    }
    void TearDown() override {
        Services::Reset();
        Config::DailyRewards.clear();
        PlayerFixture::TearDown();
    }
    // Local wall-clock reading of the manual clock (offset 0).
    void SetLocal(int year, int month, int day, int hour, int minute) {
        // For 23:59 the time of day adds 82800 + 3540 = 86340 s, one minute short of the next day.
        clock->Set(double(VxTime::DaysFromCivil(year, month, day)) * 86400 + hour * 3600 + minute * 60);
    }

    std::shared_ptr<LocalNotifications> notifications;
    RewardHandlers* handlers = nullptr;
    CountingHandler* gems = nullptr;
};

TEST_F(DailyRewardsTest, AFirstStartOffersDayOneAndTheNextOpensAtTheComingReset) {
    SetLocal(2024, 3, 5, 23, 59);
    EXPECT_TRUE(DailyRewards::ClaimAvailable());
    auto claim = DailyRewards::Claim(handlers);
    EXPECT_TRUE(claim.Claimed && claim.Granted);
    EXPECT_EQ(claim.Streak, 1);
    EXPECT_EQ(gems->granted, std::vector<std::string>{"DailyReward-1=10"});
    EXPECT_FALSE(DailyRewards::ClaimAvailable());
    // The next claim opens at midnight, not 24 hours after the last one.
    EXPECT_DOUBLE_EQ(DailyRewards::SecondsUntilNextClaim(), 60);
    EXPECT_FALSE(DailyRewards::Claim(handlers).Claimed);

    auto scheduled = notifications->Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].Notification.Id, 4);
    EXPECT_DOUBLE_EQ(scheduled[0].Notification.DelaySeconds, 60);
    EXPECT_EQ(scheduled[0].Notification.Title, "\U0001F381 Daily Reward Ready! \u23F3");
    EXPECT_EQ(scheduled[1].Notification.Id, 5);
    // 72060 is the 60 s to the reset plus 72000 s, so the streak warning comes 20 hours after the
    // reward opens.
    EXPECT_DOUBLE_EQ(scheduled[1].Notification.DelaySeconds, 72060);
    EXPECT_EQ(scheduled[1].Notification.Text, "Your daily reward streak is about to expire!");
}

TEST_F(DailyRewardsTest, TheStreakWrapsAfterTheLastRowAndMissedDaysKeepIt) {
    SetLocal(2024, 3, 5, 12, 0);
    std::vector<int> streaks;
    for (int i = 0; i < 4; ++i) {
        streaks.push_back(DailyRewards::Claim(handlers).Streak);
        clock->Advance(3 * 86400.0); // days missed in between
    }
    // The streak returned is the index of the next row: the third claim pays the last row and
    // returns 0, and the fourth pays row one again.
    EXPECT_EQ(streaks, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(gems->granted.back(), "DailyReward-1=10");
}

TEST_F(DailyRewardsTest, TheDeviceClockMovedEitherWayGivesOneClaimAndNeverLocksOut) {
    SetLocal(2024, 3, 5, 12, 0);
    DailyRewards::Claim(handlers);
    clock->Advance(365 * 86400.0); // a year forward: one claim, not one per day
    EXPECT_TRUE(DailyRewards::Claim(handlers).Claimed);
    EXPECT_FALSE(DailyRewards::Claim(handlers).Claimed);
    clock->Advance(-366 * 86400.0); // back past the first claim: the next claim is a year ahead
    EXPECT_FALSE(DailyRewards::ClaimAvailable());
    // The clock now stands one day before the first claim. The wait is capped at a day, so a clock
    // set back cannot lock the player out for a year.
    EXPECT_LE(DailyRewards::SecondsUntilNextClaim(), DailyRewards::OneDay);
    clock->Advance(DailyRewards::OneDay + 1);
    EXPECT_TRUE(DailyRewards::Claim(handlers).Claimed);
    EXPECT_EQ(gems->granted.size(), 3u);
}

TEST_F(DailyRewardsTest, ARowWithoutAHandlerIsLoggedAndSkipped) {
    // The fixture registers a handler for GEMS only, so this row has none. Its label falls back to
    // the Title.
    Config::DailyRewards[0].HandlerType = HandlerType::TIMESKIP;
    LogCapture log;
    EXPECT_EQ(DailyRewards::Label(Config::DailyRewards[0], handlers), "10 gems");
    EXPECT_EQ(DailyRewards::Label(Config::DailyRewards[1], handlers), "20 Gems");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Daily reward DailyReward-1 is of kind TIMESKIP, which has no handler"));
    // The claim still counts and the streak moves on, so a row that cannot be paid does not hold
    // the player on it.
    auto claim = DailyRewards::Claim(handlers);
    EXPECT_TRUE(claim.Claimed);
    EXPECT_FALSE(claim.Granted);
    EXPECT_EQ(claim.Streak, 1);
    Player::GlobalData.StreakLength = 7; // beyond the cycle: starts again
    // An out-of-range streak goes to 0; taking 7 modulo 3 would give 1.
    EXPECT_EQ(DailyRewards::Streak(), 0);
}

} // namespace
} // namespace quorrel::testing
