/*
 * Exercises the local and offline game services through sign-in, server auth codes and score
 * reports. Sign-in requests are answered from Pump and not inside the call, so a test makes its
 * requests, pumps, and then reads what its callbacks recorded. Faults are injected before the call
 * they should hit. A signed-in platform hands out codes that the local backend accepts as a login,
 * which links the two services.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"
#include "service_test_support.h"

namespace quorrel {

namespace {

struct SignIn {
    // Stays unset until an answer arrives, which keeps a stalled request apart from a refused one.
    std::optional<bool> success;
    std::string message;
};

// Starts a sign-in and pumps the platform the given number of times, returning whatever has
// arrived by then. The callback writes into a local, so a request left unanswered here must not be
// pumped again after the return.
SignIn Authenticate(ISocialPlatform& social, int pumps = 1) {
    SignIn result;
    social.Authenticate([&](bool success, const std::string& message) {
        result.success = success;
        result.message = message;
    });
    // Tests whether the optional holds anything, so an immediate refusal would fail here just as
    // an immediate success would.
    EXPECT_FALSE(result.success) << "answered inside the call";
    for (int i = 0; i < pumps; ++i)
        social.Pump();
    return result;
}

} // namespace

TEST(LocalSocialPlatform, SignInOutcomes) {
    LogStream::Get().SetEcho(false, true);
    struct Case {
        const char* name;
        bool hasUser;
        std::optional<ServiceFault> fault;
        int pumps;
        // Unset means that no answer may have come after the given number of pumps.
        std::optional<bool> success;
        std::string message;
    };
    // The two late rows pin the boundary: with a delay of 20 pumps, the 19th still brings nothing
    // and the 20th brings the normal success. The stall row pumps 50 times to show that silence
    // outlasts such a delay.
    const std::vector<Case> cases{
        {"signed in", true, std::nullopt, 1, true, "Signed in as local-player"},
        {"no account on the device", false, std::nullopt, 1, false, "No game service account on this device"},
        {"failure", true, ServiceFault::Fail(), 1, false, "Injected failure"},
        {"stall", true, ServiceFault::Stall(), 50, std::nullopt, ""},
        {"late, not yet", true, ServiceFault::Late({20, 0}), 19, std::nullopt, ""},
        {"late, arrived", true, ServiceFault::Late({20, 0}), 20, true, "Signed in as local-player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSocialOptions options;
        options.HasUser = c.hasUser;
        LocalSocialPlatform social(options);
        if (c.fault)
            social.InjectFault(*c.fault);
        SignIn result = Authenticate(social, c.pumps);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.message, c.message);
        // No answer counts as not signed in, so the stalled and not-yet rows expect false here and
        // an empty auth code below.
        EXPECT_EQ(social.IsAuthenticated(), c.success.value_or(false));
        EXPECT_EQ(social.RequestServerAuthCode().empty(), !c.success.value_or(false));
    }
}

TEST(LocalSocialPlatform, AuthCodesLogTheSameUserIntoTheLocalBackend) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    LocalSocialPlatform social({});
    ASSERT_EQ(Authenticate(social).success, true);

    LocalBackendOptions options;
    options.StoreFile = folder.File("backend.json");
    options.TitleId = "T1TLE";
    auto backend = MakeLocalBackend(options);
    std::vector<std::string> ids;
    std::vector<std::string> errors;
    // Names the method, so the fault waits for the next code request. It spoils one code: round 0
    // is refused, and rounds 1 and 2 log in, giving one error and two ids.
    social.InjectFault(ServiceFault::MakeGarbage("not-a-code", "RequestServerAuthCode"));
    for (int i = 0; i < 3; ++i) {
        std::string code = social.RequestServerAuthCode();
        backend->LoginWithGoogleAccount(
            code, true, {}, i, [&](const LoginResult& r) { ids.push_back(r.PlayFabId); },
            [&](const BackendError& e) { errors.push_back(e.Error); });
        backend->Pump();
    }
    EXPECT_EQ(errors, std::vector<std::string>{"InvalidGoogleToken"});
    ASSERT_EQ(ids.size(), 2u);
    // Both logins must reach the same account, although each used a code requested separately.
    EXPECT_EQ(ids[0], ids[1]);
}

TEST(LocalSocialPlatform, AuthCodeNamesItsUser) {
    // A readable code needs the local prefix, a user and a number. The refused rows lack the
    // number, the user, the number after its slash, the prefix, and everything. The "a/b" row
    // shows that a slash inside the user must survive, so the user does not end at the first slash
    // after the prefix.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {MakeLocalServerAuthCode("player-1", 4), "player-1"},
        {MakeLocalServerAuthCode("a/b", 2), "a/b"},
        {"local-auth-code/player-1", std::nullopt},
        {"local-auth-code//3", std::nullopt},
        {"local-auth-code/x/", std::nullopt},
        {"4/0AX4XfWh", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, user] : cases)
        EXPECT_EQ(LocalServerAuthCodeUser(code), user) << code;
}

TEST(LocalSocialPlatform, ScoresAreRecordedOnlyForASignedInUser) {
    LogStream::Get().SetEcho(false, true);
    LocalSocialPlatform social({});
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    // Reported before sign-in, so it is answered with false and leaves no record.
    social.ReportScore(5, "board-1", record);
    Authenticate(social);
    social.ReportScore(16, "board-1", record);
    social.InjectFault(ServiceFault::Fail(1, "ReportScore"));
    social.ReportScore(17, "board-1", record);
    social.ShowLeaderboardUI();
    social.Pump();
    // Answers follow the order of the calls: 5 had no user, 16 was accepted, 17 met the fault.
    // Only 16 may be recorded, because a failed report must not leave its score behind.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(social.ReportedScores().size(), 1u);
    EXPECT_EQ(social.ReportedScores()[0].Score, 16);
    EXPECT_EQ(social.ReportedScores()[0].LeaderboardId, "board-1");
    EXPECT_EQ(social.LeaderboardUIShown(), 1);
}

TEST(OfflineSocialPlatform, SignInFailsAndNothingIsReported) {
    LogStream::Get().SetEcho(false, true);
    auto social = MakeOfflineSocialPlatform();
    SignIn result = Authenticate(*social);
    // Comparing with false also fails on an unset result, so the offline platform has to answer
    // and may not stay silent.
    EXPECT_EQ(result.success, false);
    EXPECT_FALSE(social->HasLocalUser());
    EXPECT_EQ(social->RequestServerAuthCode(), "");
}

} // namespace quorrel
