/*
 * Checks what the local notifications and crash reporter remember, and that their offline
 * counterparts only log. Scheduling takes effect at once and can be read back, while clicks and
 * push registration ids wait for Pump before they reach subscribers. Log text is checked through a
 * capture created before the calls that write it.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/notifications.h"
#include "service_test_support.h"

namespace quorrel {

TEST(LocalNotifications, ScheduleReplacesByIdAndCancelAllClears) {
    LogStream::Get().SetEcho(false, true);
    testing::TestClock clock;
    LocalNotifications notifications({"", clock.Clock()});
    notifications.Initialize();
    notifications.Schedule({7, 10800, "You're Crushing it!", "waves"});
    notifications.Schedule({1, 43200, "Idle Earnings", "first"});
    // Moves the clock from 1000 to 1005 between the two schedules of id 1, so the time stamp shows
    // which of them survived.
    clock.Advance(5);
    notifications.Schedule({1, 43200, "Idle Earnings", "second"});

    auto scheduled = notifications.Scheduled();
    // Three calls leave two entries because id 1 was scheduled twice. The list is ordered by id
    // and not by call: 7 was scheduled first yet comes second.
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].Notification.Id, 1);
    EXPECT_EQ(scheduled[0].Notification.Text, "second");
    // A replacement takes the time of the later call, not that of the entry it replaces.
    EXPECT_DOUBLE_EQ(scheduled[0].ScheduledAt, 1005);
    EXPECT_EQ(scheduled[1].Notification.Id, 7);
    EXPECT_DOUBLE_EQ(scheduled[1].Notification.DelaySeconds, 10800);

    notifications.CancelAll();
    EXPECT_TRUE(notifications.Scheduled().empty());
}

TEST(LocalNotifications, ClicksAndRegistrationIdsArriveFromPump) {
    LogStream::Get().SetEcho(false, true);
    LocalNotifications notifications({"device-token-1", {}});
    std::vector<int> clicks;
    std::vector<std::string> tokens;
    // Subscribed before Initialize, so the registration id cannot be missed whenever it is raised.
    notifications.OnNotificationClicked.Subscribe([&](int id) { clicks.push_back(id); });
    notifications.OnPushRegistrationId.Subscribe([&](const std::string& t) { tokens.push_back(t); });
    notifications.Initialize();
    notifications.SimulateClick(3);
    // Neither the click nor the registration id may reach a subscriber from inside the call that
    // caused it. One Pump then delivers both.
    EXPECT_TRUE(clicks.empty() && tokens.empty());
    notifications.Pump();
    EXPECT_EQ(clicks, std::vector<int>{3});
    EXPECT_EQ(tokens, std::vector<std::string>{"device-token-1"});
}

TEST(OfflineNotifications, ScheduleNothingAndSaySo) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    auto notifications = MakeOfflineNotifications();
    // Counts registration ids. It must stay at zero even after Initialize and Pump, since the
    // offline version has no id to hand over.
    int events = 0;
    notifications->OnPushRegistrationId.Subscribe([&](const std::string&) { ++events; });
    notifications->Initialize();
    notifications->Schedule({1, 43200, "t", "x"});
    notifications->Pump();
    EXPECT_EQ(events, 0);
    // The skipped notification is named by its id, so a dropped schedule can be traced in the log.
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "not scheduling 1"));
}

TEST(CrashReporter, LocalRecordsAndLogsOfflineKeepsNothing) {
    LogStream::Get().SetEcho(false, true);
    LogCapture capture;
    LocalCrashReporter local;
    local.SetUserMetadata("PlayFabId", "0123456789ABCDEF");
    // Setting a key again overwrites its value, so the map below holds one entry with the later
    // id.
    local.SetUserMetadata("PlayFabId", "FEDCBA9876543210");
    EXPECT_EQ(local.Metadata(), (std::map<std::string, std::string>{{"PlayFabId", "FEDCBA9876543210"}}));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "PlayFabId = FEDCBA9876543210"));
    // The offline reporter offers no record to read back here, so its log line is the evidence
    // that the call was received.
    MakeOfflineCrashReporter()->SetUserMetadata("PlayFabId", "X");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Crash reporter offline"));
}

} // namespace quorrel
