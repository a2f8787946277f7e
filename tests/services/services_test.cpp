/*
 * Tests how a set of services is installed and used together, and how the packaged build
 * configuration is loaded. Services is process-wide: a test installs a set, calls through the
 * static accessors, and one Services::Pump moves the installed services forward. Tests that build
 * a local set without installing it must pump its backend themselves. The configuration tests need
 * no installed services and check that a refused file leaves the caller's values alone.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "foundation/vx_time.h"
#include "platform/services/build_config.h"
#include "platform/services/local_ads.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"
#include "platform/services/services.h"
#include "service_test_support.h"

namespace quorrel {

// Restores the process-wide state after each test, so an installed set or a manual clock does not
// leak into the next one. The first test depends on this, as it expects the offline services
// before anything is installed.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { LogStream::Get().SetEcho(false, true); }
    void TearDown() override {
        Services::Reset();
        VxTime::SetClock(nullptr);
    }
};

TEST_F(ServicesTest, OfflineUntilASetIsInstalledAndGapsFilledWithOffline) {
    EXPECT_EQ(Services::Backend().Name(), "offline backend");
    EXPECT_EQ(Services::Social().Name(), "offline game service");
    EXPECT_EQ(Services::Ads().Name(), "offline ads");
    // Analytics has several sinks where the other services have one, so offline mode must still
    // supply as many sinks as there are service names.
    EXPECT_EQ(Services::AnalyticsSinks().size(), AnalyticsServiceNames().size());

    auto crash = std::make_shared<LocalCrashReporter>();
    // Only the crash reporter is given. The null members and the empty sink list are the gaps that
    // Install has to fill.
    Services::Install(ServiceSet{nullptr, nullptr, nullptr, {}, nullptr, crash});
    EXPECT_EQ(&Services::CrashReporter(), crash.get());
    EXPECT_EQ(Services::Notifications().Name(), "offline notifications");
    // Code that reaches the backend through IBackend::Current must meet the same object as code
    // that goes through Services.
    EXPECT_EQ(&Services::Backend(), &IBackend::Current());
}

// Walks through a whole start: load the configuration, sign in, log in with the resulting auth
// code, then register for push. Each step needs the answer of the one before it, which is why a
// pump and an ASSERT stand between them.
TEST_F(ServicesTest, TheEmbeddedDefaultSignsInLogsInAndRegistersForPush) {
    testing::TempFolder save;
    LocalServicesOptions options;
    options.SaveFolder = save.Path().string();
    options.DataFolder = QUORREL_TEST_DATA_DIR;
    options.AdPlaySeconds = 0;
    LocalServices local = MakeLocalServices(options);
    Services::Install(local.AsSet());
    BuildConfig build;
    std::string error;
    ASSERT_TRUE(LoadBuildConfig(BuildConfigFile(QUORREL_TEST_DATA_DIR), build, error)) << error;
    // Comes before the login, which takes place under this title.
    Services::Backend().SetTitleId(build.TitleId);

    bool signedIn = false;
    Services::Social().Authenticate([&](bool success, const std::string&) { signedIn = success; });
    Services::Pump();
    ASSERT_TRUE(signedIn);

    std::optional<LoginResult> login;
    PlayerInfoRequest info;
    info.GetTitleData = true;
    // Asks for a single title data key, which must then be present in the login's own answer
    // without a second request.
    info.TitleDataKeys = {"VersionMatrix"};
    Services::Backend().LoginWithGoogleAccount(
        Services::Social().RequestServerAuthCode(), true, info, "attempt", [&](const LoginResult& r) { login = r; },
        nullptr);
    Services::Pump();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->InfoResultPayload.TitleData.count("VersionMatrix"), 1u);

    // Runs inside Services::Pump and makes a backend request from there. That nested request is
    // the reason for two pumps below: the first delivers the token, the second completes the
    // request it triggered.
    Services::Notifications().OnPushRegistrationId.Subscribe([](const std::string& token) {
        Services::Backend().AndroidDevicePushNotificationRegistration(
            token, true, "Push notifications registered successfully", nullptr, nullptr);
    });
    Services::Notifications().Initialize();
    Services::Pump(); // hands over the registration id
    Services::Pump(); // answers the registration
    // Looks in the backend's store under the player who logged in, so the token must be tied to
    // that account and stored once.
    EXPECT_EQ(local.Backend->StoredPushRegistrations(login->PlayFabId).size(), 1u);

    // Gives every sink an event before the analytics file is looked for.
    for (const auto& sink : Services::AnalyticsSinks())
        sink->LogEvent("clicked-notification", {{"id", "1"}});
    EXPECT_TRUE(std::filesystem::exists(LocalBackendFile(options.SaveFolder)));
    EXPECT_TRUE(std::filesystem::exists(LocalAnalyticsFile(options.SaveFolder)));
}

TEST_F(ServicesTest, TwoSaveFoldersCanShareOneBackendFile) {
    testing::TempFolder phone, tablet, shared;
    auto make = [&](const testing::TempFolder& save) {
        LocalServicesOptions options;
        options.SaveFolder = save.Path().string();
        options.DataFolder = QUORREL_TEST_DATA_DIR;
        // Overrides the default location inside the save folder, so both sets work on one store
        // while their save folders stay separate.
        options.BackendFile = shared.File("backend.json");
        return MakeLocalServices(options);
    };
    std::vector<std::string> ids;
    for (auto* save : {&phone, &tablet}) {
        // Lives for one round only, so the tablet's set is built after the phone's has gone out of
        // scope and must find the account in the shared file.
        LocalServices local = make(*save);
        local.Backend->SetTitleId("T1TLE");
        local.Backend->LoginWithAndroidDeviceID(
            "same-device", "Pixel", true, {}, "t", [&](const LoginResult& r) { ids.push_back(r.PlayFabId); }, nullptr);
        // This set is not installed, so Services::Pump would not reach its backend.
        local.Backend->Pump();
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1]);
    // With a shared file named, nothing may be created at the default place in the phone's save
    // folder.
    EXPECT_FALSE(std::filesystem::exists(LocalBackendFile(phone.Path().string())));
}

TEST_F(ServicesTest, TheEmbeddedDefaultStampsDataWithTheGamesWallClock) {
    auto clock = std::make_shared<ManualClock>();
    VxTime::SetClock(clock);
    testing::TempFolder save;
    LocalServicesOptions options;
    options.SaveFolder = save.Path().string();
    options.DataFolder = QUORREL_TEST_DATA_DIR;
    LocalServices local = MakeLocalServices(options);
    local.Backend->SetTitleId("T1TLE");
    local.Backend->LoginWithAndroidDeviceID("device-a", "Pixel", true, {}, "t", nullptr, nullptr);
    local.Backend->Pump();
    // Moves time on after the login, so the stamps below show the time of the write and not that
    // of the login or of building the services.
    clock->Advance(3600);
    local.Backend->UpdateUserData({{"k", "v"}}, nullptr, nullptr);
    local.Notifications->Schedule({1, 43200, "title", "text"});
    local.Backend->Pump();
    // Both services must read the clock given to VxTime: the start value plus 3600 seconds. A real
    // system clock, or a time kept from construction, would not match.
    EXPECT_DOUBLE_EQ(local.Backend->StoredUserData(local.Backend->LoggedInPlayFabId())["k"].LastUpdated,
                     ManualClock::DefaultStart + 3600);
    EXPECT_DOUBLE_EQ(local.Notifications->Scheduled()[0].ScheduledAt, ManualClock::DefaultStart + 3600);
}

TEST(BuildConfig, PackagedConfigurationHasWellFormedKeys) {
    BuildConfig build;
    std::string error;
    ASSERT_TRUE(LoadBuildConfig(BuildConfigFile(QUORREL_TEST_DATA_DIR), build, error)) << error;
    EXPECT_FALSE(build.TitleId.empty());
    // These three checks cover length only. A key with the right number of characters but unusable
    // content would still pass.
    EXPECT_EQ(build.GameSpecificToken.size(), 16u);
    EXPECT_EQ(build.SaveEncryptionKey.size(), 44u);
    EXPECT_EQ(build.SaveEncryptionIV.size(), 24u);
    EXPECT_FALSE(build.IronSourceAndroidID.empty());
    // No character outside 0 to 9 may occur. An empty id passes this check too.
    EXPECT_EQ(build.AppleAppID.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_FALSE(build.WorldLeaderboards.empty());
}

TEST(BuildConfig, BadFilesAreRefusedWithFileAndMemberNamed) {
    testing::TempFolder folder;
    // Pairs file text with the part of the error that must point at the mistake. In the last row
    // the first entry raises no complaint, so the message must name index 1, counted from zero.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[1, 2]", "not a JSON object"},
        {"{\"TitleId\": 5}", "\"TitleId\" must be a text"},
        {"{\"WorldLeaderboards\": {}}", "\"WorldLeaderboards\" must be an array"},
        {"{\"WorldLeaderboards\": [{\"World\": \"world1\"}, {\"AndroidId\": 3}]}",
         "WorldLeaderboards[1]: \"AndroidId\" must be a text"},
    };
    for (const auto& [text, message] : cases) {
        folder.Write("build.json", text);
        BuildConfig build;
        // A marker set beforehand: a failed load must leave the caller's configuration as it was,
        // so this value has to be there afterwards.
        build.TitleId = "kept";
        std::string error;
        EXPECT_FALSE(LoadBuildConfig(folder.File("build.json"), build, error)) << text;
        // The full path is required as well as the reason, so the reader of the error knows which
        // file to mend.
        EXPECT_NE(error.find(folder.File("build.json")), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(build.TitleId, "kept");
    }
    std::string error;
    BuildConfig build;
    // A missing file is an error with its own wording and does not count as an empty
    // configuration.
    EXPECT_FALSE(LoadBuildConfig(folder.File("missing.json"), build, error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}

} // namespace quorrel
