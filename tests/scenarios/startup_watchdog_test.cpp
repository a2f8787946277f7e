#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "config/app_version.h"
#include "core/debug_to_file.h"
#include "core/game_host.h"
#include "core/game_life_cycle.h"
#include "core/loading_overlay.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "persistence/crypto.h"
#include "persistence/player_login.h"
#include "platform/device_links.h"
#include "scenarios/tutorial_player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

GameOptions WatchedStart(const TempFolder& saves, std::vector<std::string> faults) {
    GameOptions options;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SaveDir = saves.Path().string();
    options.SimulatedClock = true;
    options.Faults = std::move(faults);
    return options;
}

constexpr int64_t FramesPerSecond = 60;

// The backend stalls the first logins, so no world has loaded when the watchdog's 45 seconds are up: the loading
// screen asks for a report, and the support button mails the collected log.
TEST(StartupWatchdog, AStartUpStuckFor45SecondsOffersTheSupportMail) {
    TempFolder saves("watchdog");
    GameHost host(WatchedStart(saves, {"backend:*:stall:5"}));
    host.Boot();
    auto* overlay = CreateLoadingOverlay()->GetComponent<LoadingOverlayView>();
    ASSERT_TRUE(host.RunUntil([] { return DebugToFile::Instance()->SupportShown; }, 50 * FramesPerSecond));
    EXPECT_GE(host.Frames(), 45 * FramesPerSecond);
    GameLifeCycle* lifeCycle = host.LifeCycle();
    EXPECT_FALSE(lifeCycle->StartedUp());
    EXPECT_EQ(lifeCycle->LoadingText, DebugToFile::SupportLine);
    Vx::LogWarning("written after the watch");

    TutorialPlayer player(host);
    player.Run(1);
    ASSERT_TRUE(overlay->SupportButton->GetNode()->ActiveInHierarchy());
    player.Click(TutorialPlayer::OnScreen(overlay->SupportButton->GetNode()));

    std::vector<OutboxEntry> outbox = DeviceLinks::ReadOutbox(DeviceLinks::OutboxPath());
    ASSERT_EQ(outbox.size(), 1u);
    const OutboxEntry& mail = outbox[0];
    EXPECT_EQ(mail.Kind, LinkKind::Mail);
    EXPECT_EQ(mail.Address, DeviceLinks::Addresses().SupportEmail);
    EXPECT_EQ(mail.Subject, "Unable to login");
    EXPECT_NE(mail.Body.find("User Id: " + PlayerLogin::Instance()->CachedPlayFabID + "\n"), std::string::npos);
    EXPECT_NE(mail.Body.find(std::string("Version: ") + AppVersion() + "\n"), std::string::npos);
    const size_t logsAt = mail.Body.find("Logs: ");
    ASSERT_NE(logsAt, std::string::npos);
    std::string encoded = mail.Body.substr(logsAt + 6);
    encoded.pop_back(); // the body's last line break
    std::optional<std::string> logs = crypto::Base64Decode(encoded);
    ASSERT_TRUE(logs);
    nlohmann::json list = nlohmann::json::parse(*logs)["LogList"];
    bool timedOut = false, late = false;
    for (const nlohmann::json& e : list) {
        const std::string msg = e["Msg"];
        timedOut =
            timedOut || (msg.starts_with("PlayFab login attempt") && msg.find("has timed out") != std::string::npos &&
                         e["Type"] == "Log" && !e["TimeSinceStartup"].get<std::string>().empty());
        late = late || msg == "written after the watch";
    }
    EXPECT_TRUE(timedOut) << list.dump(1);
    EXPECT_FALSE(late);
}

// A start-up that reaches its first world in time never shows the button, however long the game then runs.
TEST(StartupWatchdog, AStartUpThatLoadsInTimeNeverShowsTheSupportButton) {
    TempFolder saves("watchdog-ok");
    GameHost host(WatchedStart(saves, {}));
    host.Boot();
    auto* overlay = CreateLoadingOverlay()->GetComponent<LoadingOverlayView>();
    std::string error;
    ASSERT_TRUE(host.RunStartup(45 * FramesPerSecond, &error)) << error;
    host.RunUntil([] { return false; }, 50 * FramesPerSecond);
    EXPECT_FALSE(DebugToFile::Instance()->SupportShown);
    EXPECT_FALSE(DebugToFile::Instance()->Collecting());
    EXPECT_FALSE(overlay->SupportButton->GetNode()->ActiveSelf());
    EXPECT_NE(host.LifeCycle()->LoadingText, DebugToFile::SupportLine);
    EXPECT_TRUE(DeviceLinks::ReadOutbox(DeviceLinks::OutboxPath()).empty());
}

// The watchdog counts the game's own seconds: the device clock jumping a year ahead or a day back while start-up
// hangs neither raises the alarm early nor holds it back.
TEST(StartupWatchdog, TheDeviceClockJumpingMovesNeitherWayTheWatchdogsFortyFiveSeconds) {
    for (double jump : {365.0 * 24 * 3600, -24.0 * 3600}) {
        SCOPED_TRACE(jump);
        TempFolder saves("watchdog-clock");
        GameHost host(WatchedStart(saves, {"backend:*:stall:5"}));
        host.Boot();
        host.RunUntil([] { return false; }, FramesPerSecond);
        dynamic_cast<ManualClock&>(VxTime::GetClock()).Advance(jump);
        EXPECT_FALSE(host.RunUntil([] { return DebugToFile::Instance()->SupportShown; }, 43 * FramesPerSecond));
        EXPECT_TRUE(host.RunUntil([] { return DebugToFile::Instance()->SupportShown; }, 2 * FramesPerSecond));
    }
}

} // namespace
} // namespace quorrel::testing
