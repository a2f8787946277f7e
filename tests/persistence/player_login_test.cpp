/*
 * Runs the start-up sign-in and login against a recorded backend and a local social platform, then
 * the leaderboard reports that depend on the sign-in. LoginTest builds an engine, services and
 * components for each run. A test first drives VxSocial until it has finished, then starts
 * PlayerLogin, and answers the recorded attempts by hand. Time passes only by stepping frames, so
 * time-outs of many seconds are reached without waiting. The key-value store outlives a run inside
 * one test, which is how a second start of the app sees the saved login method.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/log_stream.h"
#include "persistence/leaderboard.h"
#include "persistence/player_login.h"
#include "persistence/vx_social.h"
#include "persistence_test_support.h"
#include "platform/device_info.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/key_value_store.h"
#include "platform/node.h"
#include "platform/services/local_social.h"
#include "platform/services/services.h"
#include "progression/player.h"

namespace quorrel {
namespace {

using testing::RecordingBackend;

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        // Made here and not in NewRun, so that a test calling NewRun again keeps the settings its
        // earlier run stored.
        store = MakeMemoryKeyValueStore();
        KeyValueStore::SetCurrent(store);
        NewRun();
    }
    void TearDown() override {
        // The engine goes first, while the services and the store its components use are still in
        // place. The player data, services and store are shared by the whole process and would
        // otherwise leak into the next test.
        engine.reset();
        Player::Reset();
        Services::Reset();
        KeyValueStore::SetCurrent(nullptr);
    }

    // A new start of the app on the same device: fresh engine, services and controllers, the same stored settings.
    void NewRun(bool hasSocialUser = true) {
        // Ends the old engine before the new one is built. The assignment alone would construct
        // the second while the first still exists.
        engine.reset();
        engine = std::make_unique<Engine>();
        // Answers of the services arrive at the start of a frame, so a test has to step frames to
        // receive them.
        engine->AddFrameHook(FramePhase::PreFrame, [] { Services::Pump(); });
        backend = std::make_shared<RecordingBackend>();
        LocalSocialOptions options;
        options.HasUser = hasSocialUser;
        // Delays of the social platform are measured on the engine's time, so they advance with
        // the stepped frames.
        options.Clock = [] { return Time::RealtimeSinceStartup(); };
        social = std::make_shared<LocalSocialPlatform>(options);
        ServiceSet services;
        services.Backend = backend;
        services.Social = social;
        Services::Install(services);
        Node* node = Node::Create("Startup");
        vxSocial = node->AddComponent<VxSocial>();
        login = node->AddComponent<PlayerLogin>();
        login->OnLoadingText.Subscribe([this](const std::string& line) { loadingLines.push_back(line); });
        // Drops the lines of an earlier run, so each run is compared from its own first line.
        loadingLines.clear();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Step(1.0f / 60.0f);
    }
    // The added 0.5 rounds to the nearest frame. For 14.9 seconds the product is about 894; if it
    // came out slightly less, plain truncation would give 893.
    void Seconds(double seconds) { Frames(int(seconds * 60.0 + 0.5)); }

    // The start-up order: sign-in until finished, then the login.
    void StartLogin() {
        vxSocial->Initialize();
        // Waits at most 1200 frames, 20 seconds, which is longer than the sign-in's own time-out
        // of about 15. The login is started whether the sign-in succeeded or not, as PlayerLogin
        // has to cope with both.
        for (int i = 0; i < 60 * 20 && !vxSocial->AuthFinished; ++i)
            Frames(1);
        login->Initialize();
    }

    // Answers attempt number `attempt`, counted from 0, with a token that matches it and the
    // player id "PLAYER0", "PLAYER1" and so on. The callback runs inside this call, so its effects
    // can be checked right after it.
    void Answer(size_t attempt, PlayerCombinedInfo info = {}) {
        LoginResult result = backend->AnswerFor(attempt, "PLAYER" + std::to_string(attempt));
        result.InfoResultPayload = std::move(info);
        backend->Logins.at(attempt).Success(result);
    }

    std::unique_ptr<Engine> engine;
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<LocalSocialPlatform> social;
    // Both components belong to the node made in NewRun. A copy of either pointer must not be used
    // after the next NewRun, which ends the engine they ran in.
    VxSocial* vxSocial = nullptr;
    PlayerLogin* login = nullptr;
    std::vector<std::string> loadingLines;
};

TEST_F(LoginTest, WithoutPlatformSignInTheGameStartsOfflineWithoutADeviceIdAttempt) {
    // SetUp has already made a run with a user; this one replaces it.
    NewRun(false);
    LogCapture log;
    StartLogin();
    EXPECT_TRUE(vxSocial->AuthFinished);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Social authentication failed: No game service account on this device"));
    EXPECT_FALSE(login->IsLoggedIn);
    EXPECT_FALSE(login->AuthenticationInProgress);
    EXPECT_TRUE(backend->Logins.empty());
    EXPECT_EQ(loadingLines,
              (std::vector<std::string>{"Getting Saved Login Method...", "Failed to login, Starting Offline..."}));
    EXPECT_FALSE(store->HasKey("player-login-method"));
    // Longer than the 20 seconds or so after which an unanswered attempt is repeated, so a watcher
    // started by mistake would show up as a login here.
    Seconds(30);
    EXPECT_TRUE(backend->Logins.empty()) << "no watcher runs for an attempt that was never sent";
}

TEST_F(LoginTest, ASignedInPlayerLogsInWithTheServerCodeAndKeepsWhatTheAnswerCarried) {
    LogCapture log;
    StartLogin();
    ASSERT_EQ(backend->Logins.size(), 1u);
    const auto& sent = backend->Logins[0];
    EXPECT_EQ(sent.Kind, "google");
    // The code is made by the local platform, which can also tell which user it stands for.
    EXPECT_EQ(LocalServerAuthCodeUser(sent.Credential), std::optional<std::string>("local-player"));
    EXPECT_EQ(sent.Info.UserDataKeys, (std::vector<std::string>{"player_global_data", "latest_device_id"}));
    EXPECT_EQ(sent.Info.TitleDataKeys, std::vector<std::string>{"VersionMatrix"});
    // The token sent along must be the one PlayerLogin keeps as active, because answers are
    // matched against it.
    EXPECT_EQ(sent.CustomData, login->ActiveLoginAttemptToken);
    EXPECT_EQ(login->ActiveLoginAttemptToken.size(), 10u);
    EXPECT_EQ(login->ActiveLoginAttemptToken.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(login->AuthenticationInProgress);
    // Stands for "no player known yet"; the first successful login replaces it and stores the id
    // under "playfab-id".
    EXPECT_EQ(login->CachedPlayFabID, "-1");

    PlayerCombinedInfo info;
    info.UserData["player_global_data"] = {"{\"Version\": 7}", 0};
    Answer(0, info);
    EXPECT_TRUE(login->IsLoggedIn);
    EXPECT_FALSE(login->AuthenticationInProgress);
    EXPECT_EQ(login->PlayFabID, "PLAYER0");
    EXPECT_EQ(login->CachedPlayFabID, "PLAYER0");
    EXPECT_EQ(store->GetString("playfab-id"), "PLAYER0");
    EXPECT_EQ(store->GetString("player-login-method"), "player-login-used-social");
    ASSERT_TRUE(login->GlobalUserData);
    EXPECT_EQ(login->GlobalUserData->Value, "{\"Version\": 7}");
    EXPECT_EQ(loadingLines,
              (std::vector<std::string>{"Getting Saved Login Method...", "Social Initialized Successfully...",
                                        "Connecting to Google Play...", "Connecting to PlayFab...",
                                        "Connected to PlayFab Successfully..."}));
    bool loggedAnswer = false;
    for (const LogEntry& entry : log.Entries()) {
        // The prepared ticket contains "-secret", so finding that text in any line means the
        // ticket was written out. The success line must still appear, with "[redacted]" in it.
        EXPECT_EQ(entry.Text.find("-secret"), std::string::npos) << "the session ticket reached the log";
        loggedAnswer |= entry.Text.rfind("PlayFab Login Success: PLAYER0 (", 0) == 0 &&
                        entry.Text.find("[redacted]") != std::string::npos;
    }
    EXPECT_TRUE(loggedAnswer);

    // The second answer carries the same matching token, so it is turned away because the player
    // is already logged in, not because of the token.
    Answer(0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Player PLAYER0 has already logged in. Ignoring result for id PLAYER0"));
}

TEST_F(LoginTest, AnEmptyServerCodeFallsBackToTheDeviceIdFromThenOn) {
    // Fails one request for the server code. The sign-in itself still succeeds, so the login gets
    // as far as asking for the code and finds it empty.
    social->InjectFault(ServiceFault::Fail(1, "RequestServerAuthCode"));
    LogCapture log;
    StartLogin();
    ASSERT_EQ(backend->Logins.size(), 1u);
    EXPECT_EQ(backend->Logins[0].Kind, "device");
    EXPECT_EQ(backend->Logins[0].Credential, DeviceInfo::UniqueId());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Got the Google Play Games auth code error, where auth code is null! "
                                              "Falling back to deviceID login"));
    EXPECT_EQ(store->GetString("player-login-method"), "player-login-used-id");
    Answer(0);
    EXPECT_TRUE(login->IsLoggedIn);

    // The new social platform has no fault, so a server code could be had again. The device id is
    // used all the same, because the stored login method decides before any code is requested.
    NewRun();
    StartLogin();
    ASSERT_EQ(backend->Logins.size(), 1u);
    EXPECT_EQ(backend->Logins[0].Kind, "device");
    EXPECT_EQ(loadingLines, (std::vector<std::string>{"Getting Saved Login Method...", "Logging in with Device ID...",
                                                      "Connecting to PlayFab with Android ID..."}));
}

TEST_F(LoginTest, UnansweredAttemptsAreRetriedUpToThreeInAll) {
    LogCapture log;
    StartLogin();
    // An attempt lasts about 20 seconds: at 19 the first is still waiting, at 21 the second has
    // been sent.
    Seconds(19);
    EXPECT_EQ(backend->Logins.size(), 1u);
    Seconds(2);
    ASSERT_EQ(backend->Logins.size(), 2u);
    // Each attempt gets its own token, which is what lets a late answer be told from a current
    // one.
    EXPECT_NE(backend->Logins[1].CustomData, backend->Logins[0].CustomData);
    EXPECT_TRUE(login->AuthenticationInProgress);
    // At 81 seconds in all, three attempts of about 20 seconds have run out and there was time for
    // a fourth, so the count of 3 shows the limit at work.
    Seconds(60);
    EXPECT_EQ(backend->Logins.size(), 3u);
    EXPECT_EQ(login->LoginAttemptCount(), 3);
    EXPECT_FALSE(login->IsLoggedIn);
    EXPECT_FALSE(login->AuthenticationInProgress);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Login attempt count has reached max."));
    size_t timeouts = 0;
    for (const LogEntry& entry : log.Entries())
        timeouts += entry.Text.rfind("PlayFab login attempt ", 0) == 0 &&
                    entry.Text.find(" has timed out after ") != std::string::npos;
    EXPECT_EQ(timeouts, 3u);
}

TEST_F(LoginTest, AnAnswerToAReplacedAttemptIsIgnoredAndTheCurrentOneStillCounts) {
    StartLogin();
    // Lets the first attempt time out, so the second one and its token are now the active ones.
    Seconds(21);
    ASSERT_EQ(backend->Logins.size(), 2u);
    LogCapture log;
    // Both a success and a failure for the old token have to be logged and dropped. Accepting the
    // success would log in with an answer nobody waits for, and accepting the failure would end
    // the attempt still running.
    Answer(0);
    backend->Logins[0].Error(testing::InjectedError(backend->Logins[0].CustomData));
    // Taken out as a string because printing the JSON value itself would put quotes around the
    // token.
    const std::string stale = backend->Logins[0].CustomData.get<std::string>();
    const std::string active = login->ActiveLoginAttemptToken;
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Playfab login callback received but it is for the wrong login attempt: " + stale +
                                 " vs " + active + " "));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "PlayFab login FAIL callback received but it is for the wrong login attempt token: " + stale +
                             " vs " + active + " "));
    EXPECT_FALSE(login->IsLoggedIn);
    EXPECT_TRUE(login->AuthenticationInProgress);
    Answer(1);
    EXPECT_TRUE(login->IsLoggedIn);
    EXPECT_EQ(login->PlayFabID, "PLAYER1");
}

TEST_F(LoginTest, AFailedAttemptRunsOfflineAndIsRetriedOnceItsTimeHasPassed) {
    StartLogin();
    // Carries the active token, so the failure counts and ends the attempt at once.
    backend->Logins[0].Error(testing::InjectedError(backend->Logins[0].CustomData));
    EXPECT_FALSE(login->IsLoggedIn);
    EXPECT_FALSE(login->AuthenticationInProgress);
    EXPECT_EQ(loadingLines.back(), "Failed to Connect to PlayFab...");
    // The failure does not send a new attempt straight away. The retry comes when the failed
    // attempt's own time of about 20 seconds is over.
    Seconds(21);
    ASSERT_EQ(backend->Logins.size(), 2u);
    Answer(1);
    EXPECT_TRUE(login->IsLoggedIn);
}

TEST_F(LoginTest, TheLastSavingDeviceDecidesTheOnlineOverride) {
    struct Case {
        const char* name;
        std::optional<std::string> latestDevice; // none: no such entry
        bool anyUserData;
        bool overrideAfter;
        bool loggedMissing;
    };
    const std::vector<Case> cases = {
        {"this device", DeviceInfo::UniqueId(), true, false, false},
        {"another device", "other-device", true, true, false},
        {"empty", "", true, true, false},
        {"no entry", std::nullopt, true, true, true},
        {"no player data", std::nullopt, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        // Starts as true, so the case of this device is the one that shows a change: the override
        // is cleared when the last save came from here and still stands in the other cases.
        login->OnlineOverride = true;
        StartLogin();
        PlayerCombinedInfo info;
        if (c.anyUserData)
            info.UserData["something"] = {"x", 0};
        if (c.latestDevice)
            info.UserData["latest_device_id"] = {*c.latestDevice, 0};
        // Opened after the start-up, so the lines checked below come from handling the answer.
        LogCapture log;
        Answer(0, info);
        EXPECT_EQ(login->OnlineOverride, c.overrideAfter);
        EXPECT_EQ(log.Contains(LogLevel::Info, "Failed to find Last Device Id in user data. Will default to current"),
                  c.loggedMissing);
        EXPECT_EQ(log.Contains(LogLevel::Info, "Failed to retreive user data from login result"), c.anyUserData);
        EXPECT_FALSE(login->GlobalUserData);
    }
}

TEST_F(LoginTest, TheVersionMatrixNamesTheServerScriptRevision) {
    const std::string version = QUORREL_VERSION;
    struct Case {
        const char* name;
        std::optional<std::string> matrix;
        int revision;
        std::string error;
    };
    // The matrix is a JSON object keyed by app version, with the script revision as text: "12" for
    // this version is read as 12. The entry for 0.0.1 must not be used in its place. The strings
    // are joined around QUORREL_VERSION so that the cases stay right when the version changes.
    const std::vector<Case> cases = {
        {"for this version", R"({"0.0.1": {"CloudScript": "3"}, ")" + version + R"(": {"CloudScript": "12"}})", 12, ""},
        {"absent", std::nullopt, 0, "Couldn't find version matrix!!!"},
        {"without this version", R"({"0.0.1": {"CloudScript": "3"}})", 0,
         "The version matrix has no entry for the app version " + version},
        {"without the revision", R"({")" + version + R"(": {}})", 0,
         "The version matrix entry for " + version + " has no key CloudScript"},
        {"not JSON", "<html>", 0, "The version matrix is not a JSON object: <html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        StartLogin();
        PlayerCombinedInfo info;
        if (c.matrix)
            info.TitleData["VersionMatrix"] = *c.matrix;
        LogCapture log;
        Answer(0, info);
        // An unusable matrix costs the revision, which stays 0, but not the login.
        EXPECT_TRUE(login->IsLoggedIn);
        EXPECT_EQ(login->CloudScriptVersion, c.revision);
        if (!c.error.empty()) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        }
    }
}

TEST_F(LoginTest, TheBuildsTitleIdIsUsedWhenTheBackendHasNoneAndWithoutOneStartUpIsNotHeld) {
    // With no title on the backend, PlayerLogin has to hand over its own before it sends the
    // attempt.
    backend->Title = "";
    StartLogin();
    EXPECT_EQ(backend->Title, testing::PackagedSaveSettings().TitleId);
    EXPECT_EQ(backend->Logins.size(), 1u);

    NewRun();
    // NewRun made a new backend with its own title, so it has to be emptied again. With the
    // component's title empty as well, the login's assertion fails.
    backend->Title = "";
    login->TitleId = "";
    LogCapture log;
    StartLogin();
    EXPECT_TRUE(log.Contains(LogLevel::Exception,
                             "Assertion failure: PlayFabSettings.TitleId was empty when we are trying to log in."));
    // The failed assertion must not leave an attempt marked as running, or a start-up waiting for
    // it would not go on.
    EXPECT_FALSE(login->AuthenticationInProgress);
    EXPECT_TRUE(backend->Logins.empty());
}

TEST_F(LoginTest, ASignInSlowerThanItsTimeOutIsIgnored) {
    // Holds the answer back until after the sign-in has given up, but lets it still arrive while
    // the test runs.
    social->InjectFault(ServiceFault::Late(AnswerDelay{1, 20}, "Authenticate"));
    std::vector<bool> results;
    vxSocial->OnFinish.Subscribe([&](bool success) { results.push_back(success); });
    LogCapture log;
    vxSocial->Initialize();
    // The two steps close in on the time-out from both sides: not finished at 14.9 seconds,
    // finished at 15.1.
    Seconds(14.9);
    EXPECT_FALSE(vxSocial->AuthFinished);
    Seconds(0.2);
    EXPECT_TRUE(vxSocial->AuthFinished);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to auth with social in the allotted time. Timeout reached."));
    Seconds(6);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "Social finished authenticating with result True, but the auth has already timed out."));
    // The late success was logged but not passed on: listeners heard one result, the failure.
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(LoginTest, OnlyANewGlobalBestRoundIsReported) {
    vxSocial->Initialize();
    Frames(2);
    ASSERT_TRUE(social->IsAuthenticated());
    auto* board = Node::Create("Leaderboard")->AddComponent<Leaderboard>();
    // world2 is listed twice, and the reports below go to "board-2": the later entry for a world
    // wins.
    board->WorldLeaderboards = {
        {"world1", "board-1", "apple-1"}, {"world2", "board-2a", ""}, {"world2", "board-2", ""}};
    Player::GlobalData.HighestRoundAchieved = 15;
    struct Case {
        std::string world;
        int round;
        int highestAfter;
        std::vector<std::pair<std::string, int>> reported;
    };
    // The cases build on each other, and `reported` lists every score so far. Round 12 is below
    // the best of 15. Round 16 in world2 beats it and is reported, but 16 again in world1 only
    // equals it, since the best counts across worlds. world9 has no leaderboard, so even round 40
    // changes nothing. Round 17 then goes to world1's board.
    const std::vector<Case> cases = {
        {"world1", 12, 15, {}},
        {"world2", 16, 16, {{"board-2", 16}}},
        {"world1", 16, 16, {{"board-2", 16}}},
        {"world9", 40, 16, {{"board-2", 16}}},
        {"world1", 17, 17, {{"board-2", 16}, {"board-1", 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world + " round " + std::to_string(c.round));
        Player::WorldId = c.world;
        board->ReportRound(c.round);
        EXPECT_EQ(Player::GlobalData.HighestRoundAchieved, c.highestAfter);
        std::vector<std::pair<std::string, int>> reported;
        for (const ReportedScore& score : social->ReportedScores())
            reported.emplace_back(score.LeaderboardId, int(score.Score));
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(LoginTest, ABestRoundWithoutAPlatformUserIsKeptAndNotReported) {
    // The sign-in is not started either, so the platform has no local user when the round is
    // reported.
    NewRun(false);
    auto* board = Node::Create("Leaderboard")->AddComponent<Leaderboard>();
    Player::WorldId = "world1";
    // The list is not set by the test. A world without an entry would not have its best round
    // kept, so the checks below need the list from the build.
    ASSERT_FALSE(board->WorldLeaderboards.empty()) << "the build names the leaderboards";
    LogCapture log;
    board->ReportRound(3);
    // The best round is kept although the report fails, so progress made without a platform user
    // is not lost.
    EXPECT_EQ(Player::GlobalData.HighestRoundAchieved, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "localUser was null!"));
    EXPECT_TRUE(social->ReportedScores().empty());
}

} // namespace
} // namespace quorrel
