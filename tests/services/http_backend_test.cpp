/*
 * Runs the game's backend calls over HTTP against a real quorrel-server process, and one long
 * sequence also against the embedded backend to show that both behave alike. A call is made with
 * callbacks, Answer then waits for the network and pumps, and after that the callbacks have filled
 * the variables the checks read. Other tests stop and restart the server, start it with fault
 * flags, or post requests by hand that the client would not send. The databases lie in a temporary
 * folder that outlives the server process, so a second process can open the same file.
 */
#include "platform/services/http_backend.h"

#include <gtest/gtest.h>

#include <thread>

#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"
#include "platform/services/packaged_title.h"
#include "services/backend_server_process.h"
#include "services/service_test_support.h"

namespace quorrel {
namespace {

using nlohmann::json;
using testing::BackendServerProcess;
using testing::RawAnswer;
using testing::RawPost;
using testing::TempFolder;

const std::string TitleId = "Q0RL7"; // the packaged build's
const std::string DataDir = QUORREL_TEST_DATA_DIR;

// Delivers every answer asked for so far.
void Answer(IBackend& backend) {
    // Only HttpBackend has requests under way to wait for. The wait has to come before the pump,
    // because the pump is what runs the callbacks, and an answer that arrives after it would stay
    // undelivered.
    if (auto* http = dynamic_cast<HttpBackend*>(&backend))
        http->WaitForAnswers();
    backend.Pump();
}

// One value sets both time limits. The fault test passes half a second so that a stalled server is
// given up quickly.
std::shared_ptr<HttpBackend> Client(const std::string& url, double timeoutSeconds = 10) {
    HttpBackendOptions options;
    options.BaseUrl = url;
    options.TitleId = TitleId;
    options.TimeoutSeconds = timeoutSeconds;
    options.ConnectTimeoutSeconds = timeoutSeconds;
    return std::make_shared<HttpBackend>(options);
}

// Keeps the latest answer of each kind. The callbacks capture this object by its address, so it
// must stay in place until its answers have been pumped.
struct Outcomes {
    std::optional<LoginResult> Login;
    std::optional<BackendError> Error;
    bool Done = false;
    std::map<std::string, UserDataRecord> Data;

    void LoginDevice(IBackend& b, const std::string& device, PlayerInfoRequest info = {}) {
        // Cleared first, so that a failed login can't be mistaken for the success of an earlier
        // one.
        Login.reset();
        Error.reset();
        b.LoginWithAndroidDeviceID(
            device, "test phone", true, info, "attempt-1", [this](const LoginResult& r) { Login = r; },
            [this](const BackendError& e) { Error = e; });
        Answer(b);
    }
    // Sends a save and waits for its answer; true when it was acknowledged.
    bool Save(IBackend& b, const std::map<std::string, std::string>& data) {
        Done = false;
        Error.reset();
        // False from the call itself means that the request was not taken, as when the client is
        // logged out, so there is no answer to wait for.
        if (!b.UpdateUserData(
                data, [this] { Done = true; }, [this](const BackendError& e) { Error = e; }))
            return false;
        Answer(b);
        return Done;
    }
    // After a failure the result is an empty map and Error holds the reason, since the old data is
    // cleared before asking.
    std::map<std::string, UserDataRecord> Read(IBackend& b, const std::string& id) {
        Data.clear();
        Error.reset();
        EXPECT_TRUE(b.GetUserData(
            id, {}, [this](const auto& d) { Data = d; }, [this](const BackendError& e) { Error = e; }));
        Answer(b);
        return Data;
    }
};

// The game's calls behave the same on the embedded backend and over HTTP against quorrel-server.
class BackendContract : public ::testing::TestWithParam<std::string> {
protected:
    // The parameter picks the backend. Both kinds use the same title id and data folder, so one
    // set of expectations fits both. A failed assertion in here keeps the test body from running,
    // so it never works with a server that did not start.
    void SetUp() override {
        if (GetParam() == "http") {
            server = std::make_unique<BackendServerProcess>(folder.File("server.db"));
            ASSERT_GT(server->Port(), 0);
            backend = Client(server->Url());
        } else {
            LocalBackendOptions options;
            options.StoreFile = folder.File("local.db");
            options.TitleDataFile = DataDir + "/title_data.json";
            options.NewsFile = DataDir + "/news.json";
            options.TitleId = TitleId;
            auto local = MakeLocalBackend(options);
            // The embedded backend gets its script function registered by hand. Over HTTP the
            // server has to give the same answer by itself; the test compares either one with the
            // packaged configuration.
            local->RegisterCloudScript(GameSettingsLoader::FunctionName, [](const CloudScriptCall&) {
                return CloudScriptResult{BuildPackagedGameConfigAnswer(DataDir), {}};
            });
            backend = local;
        }
    }

    // Members go in reverse order: first the backend, then the server process, and last the folder
    // that holds the database.
    TempFolder folder;
    std::unique_ptr<BackendServerProcess> server;
    std::shared_ptr<IBackend> backend;
};

TEST_P(BackendContract, TheGamesCallsFromLoginToPush) {
    IBackend& b = *backend;
    Outcomes o;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> answeredOn;
    // Notes the thread on which each timing report arrives, for the check at the end that none
    // came from a thread of the backend's own.
    b.SetTimingListener(
        [&](const std::string&, double, double, double) { answeredOn.push_back(std::this_thread::get_id()); });

    o.LoginDevice(b, "device-1");
    ASSERT_TRUE(o.Login) << (o.Error ? o.Error->GenerateErrorReport() : "");
    EXPECT_TRUE(o.Login->NewlyCreated);
    EXPECT_EQ(o.Login->CustomData, "attempt-1");
    const std::string id = o.Login->PlayFabId;
    ASSERT_TRUE(b.IsClientLoggedIn());

    ASSERT_TRUE(o.Save(b, {{"player_global_data", "global-1"}, {"player_world_data", "world-1"}}));
    auto read = o.Read(b, id);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read["player_global_data"].Value, "global-1");
    // Read as seconds since 1970, 1e9 lies in September 2001, so a present-day clock passes and an
    // unset 0 fails.
    EXPECT_GT(read["player_world_data"].LastUpdated, 1e9);

    PlayerInfoRequest info;
    info.GetTitleData = true;
    // The same device must find the account made above, and the saved data must come with the
    // login answer, without a separate read.
    o.LoginDevice(b, "device-1", info);
    ASSERT_TRUE(o.Login);
    EXPECT_EQ(o.Login->PlayFabId, id);
    EXPECT_FALSE(o.Login->NewlyCreated);
    EXPECT_EQ(o.Login->InfoResultPayload.UserData.at("player_world_data").Value, "world-1");
    EXPECT_TRUE(o.Login->InfoResultPayload.TitleData.count("VersionMatrix"));

    // Two auth codes of one platform user reach one account, apart from the device's.
    std::string googleId;
    for (int serial : {1, 2}) {
        o.Login.reset();
        b.LoginWithGoogleAccount(
            MakeLocalServerAuthCode("user-7", serial), true, {}, nullptr, [&](const LoginResult& r) { o.Login = r; },
            [&](const BackendError& e) { o.Error = e; });
        Answer(b);
        ASSERT_TRUE(o.Login);
        EXPECT_NE(o.Login->PlayFabId, id);
        // In the first round there is no earlier id to compare with; the second must lead to the
        // same account.
        if (serial == 2) {
            EXPECT_EQ(o.Login->PlayFabId, googleId);
        }
        googleId = o.Login->PlayFabId;
    }

    std::optional<CloudScriptResult> script;
    // This call and the next four are asked for together and answered by one Answer, so several
    // requests are open at once. Their variables are filled only after it.
    ASSERT_TRUE(b.ExecuteCloudScript(
        CloudScriptRequest{GameSettingsLoader::FunctionName, json{{"Version", "0.1.0"}}, false, "Specific", 1},
        [&](const CloudScriptResult& r) { script = r; }, nullptr));
    std::vector<TitleNewsItem> news;
    ASSERT_TRUE(b.GetTitleNews(
        5, [&](const auto& n) { news = n; }, nullptr));
    std::map<std::string, std::string> titleData;
    ASSERT_TRUE(b.GetTitleData(
        {"VersionMatrix"}, [&](const auto& d) { titleData = d; }, nullptr));
    bool statistics = false;
    ASSERT_TRUE(b.UpdatePlayerStatistics(
        {{"world1", 42}}, [&] { statistics = true; }, nullptr));
    std::optional<PushRegistrationResult> push;
    ASSERT_TRUE(b.AndroidDevicePushNotificationRegistration(
        "token-x", false, "", [&](const PushRegistrationResult& r) { push = r; }, nullptr));
    Answer(b);

    ASSERT_TRUE(script);
    EXPECT_EQ(script->FunctionResult, BuildPackagedGameConfigAnswer(DataDir));
    std::vector<TitleNewsItem> packaged = LoadPackagedTitleNews(DataDir + "/news.json");
    // At most five items were asked for, so a shorter packaged list sets the expected number.
    ASSERT_EQ(news.size(), std::min<size_t>(5, packaged.size()));
    EXPECT_EQ(news.front().Title, packaged.front().Title);
    EXPECT_NEAR(news.front().Timestamp, packaged.front().Timestamp, 0.001);
    EXPECT_EQ(titleData.size(), 1u);
    EXPECT_TRUE(statistics);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->Platform, "Android");
    EXPECT_EQ(push->DeviceToken, "token-x");

    // Two device logins, two Google logins, one save, one read and the five calls asked together
    // make 11.
    EXPECT_GE(answeredOn.size(), 11u);
    for (auto thread : answeredOn)
        EXPECT_EQ(thread, mainThread);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendContract, ::testing::Values("local", "http"));

TEST(HttpBackend, LeaderboardsRankThePlayersOfTheServer) {
    TempFolder folder;
    BackendServerProcess server(folder.File("server.db"));
    std::vector<std::pair<std::string, int>> players{{"a", 300}, {"b", 900}, {"c", 100}};
    std::map<std::string, std::string> ids;
    auto reader = Client(server.Url());
    for (auto& [device, score] : players) {
        // A score belongs to the player who is logged in, so each device gets a client of its own.
        auto client = Client(server.Url());
        Outcomes o;
        o.LoginDevice(*client, device);
        ASSERT_TRUE(o.Login);
        ids[device] = o.Login->PlayFabId;
        ASSERT_TRUE(client->UpdatePlayerStatistics({{"world1", score}}, nullptr, nullptr));
        Answer(*client);
    }
    Outcomes o;
    // A known device logs in, so the reader adds no fourth player to the board.
    o.LoginDevice(*reader, "a");
    std::vector<LeaderboardRow> rows;
    // The scores rank as b 900, a 300, c 100. Two rows from position 0 are b and a, the latter at
    // position 1, and c is cut off.
    ASSERT_TRUE(reader->GetLeaderboard(
        "world1", 0, 2, [&](const auto& r) { rows = r; }, nullptr));
    Answer(*reader);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].PlayFabId, ids["b"]);
    EXPECT_EQ(rows[0].StatValue, 900);
    EXPECT_EQ(rows[1].PlayFabId, ids["a"]);
    EXPECT_EQ(rows[1].Position, 1);
}

TEST(HttpBackend, TheSessionTicketStaysOutOfLogsAndTheServersFiles) {
    TempFolder folder;
    // Kept outside the block because the files are searched after the server has stopped and
    // finished its writing.
    std::optional<std::string> ticket;
    {
        LogCapture capture;
        BackendServerProcess server(folder.File("server.db"));
        auto client = Client(server.Url());
        Outcomes o;
        o.LoginDevice(*client, "device-1");
        ASSERT_TRUE(o.Login);
        ticket = o.Login->SessionTicket;
        // The loggable form of the login goes into the captured log, so a ticket left in it would
        // be found by the loop below.
        LogStream::Get().Write(LogLevel::Info, o.Login->ToLoggableJson().dump());
        ASSERT_TRUE(o.Save(*client, {{"k", "v"}}));
        client->UpdateUserData({{"k", std::string(3, '\x01')}}, nullptr, nullptr); // answered or not, logged
        Answer(*client);
        for (const auto& entry : capture.Entries())
            EXPECT_EQ(entry.Text.find(*ticket), std::string::npos) << entry.Text;
    }
    // The ticket ends in a dash and a secret. Only the secret is searched for, since the part
    // before it is not what has to stay out of the files. The length check matters: an empty piece
    // would be found in every file.
    const std::string secret = ticket->substr(ticket->rfind('-') + 1);
    ASSERT_GE(secret.size(), 32u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(folder.Read(entry.path().filename().string()).find(secret), std::string::npos) << entry.path();
}

// A fault on the first save: the game hears an error, plays on, and the next save carries the latest state.
TEST(HttpBackend, ServerFaultsLoseNothingTheNextSaveCarries) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        int httpCode;
        const char* error;
    };
    // What the client reports for each fault. A stall of 20 s against a limit of 0.5 s becomes
    // 408. Garbage keeps the 200 it came with but is still an error. A dropped connection brings
    // no status at all and is reported as 503.
    const Case cases[] = {
        {"5xx", {"--fail-rate", "1"}, 503, "ServiceUnavailable"},
        {"stall beyond the time-out", {"--delay-ms", "20000"}, 408, "RequestTimeout"},
        {"garbage", {"--garbage", "1"}, 200, "BadResponse"},
        {"dropped connection", {"--drop", "1"}, 503, "ServiceUnavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The fault is limited to the first UpdateUserData, so the login, the second save and the
        // read get normal answers.
        std::vector<std::string> flags{"--fault-calls", "UpdateUserData", "--fault-first", "1"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        BackendServerProcess server(folder.File("server.db"), flags);
        auto client = Client(server.Url(), 0.5);
        Outcomes o;
        o.LoginDevice(*client, "device-1");
        ASSERT_TRUE(o.Login);
        EXPECT_FALSE(o.Save(*client, {{"player_global_data", "first"}}));
        ASSERT_TRUE(o.Error);
        EXPECT_EQ(o.Error->HttpCode, c.httpCode);
        EXPECT_EQ(o.Error->Error, c.error);
        // A fault is not the end of the session. If the client dropped its login here, the next
        // save would be refused without being sent.
        ASSERT_TRUE(client->IsClientLoggedIn());
        EXPECT_TRUE(o.Save(*client, {{"player_global_data", "latest"}}));
        EXPECT_EQ(o.Read(*client, o.Login->PlayFabId)["player_global_data"].Value, "latest");
    }
}

// A save asked for just before the game quits still reaches the backend.
TEST(HttpBackend, RequestsAskedBeforeTheClientGoesStillGoOut) {
    TempFolder folder;
    // The first save is held for 300 ms, so the second is still outstanding when the block ends
    // and the client is destroyed.
    BackendServerProcess server(folder.File("server.db"),
                                {"--fault-calls", "UpdateUserData", "--fault-first", "1", "--delay-ms", "300"});
    std::string id;
    {
        auto client = Client(server.Url());
        Outcomes o;
        o.LoginDevice(*client, "device-1");
        ASSERT_TRUE(o.Login);
        id = o.Login->PlayFabId;
        ASSERT_TRUE(client->UpdateUserData({{"player_global_data", "slow"}}, nullptr, nullptr));
        // Neither save is waited for or pumped. Both go to the same key, so the later value
        // survives only if the requests also keep their order.
        ASSERT_TRUE(client->UpdateUserData({{"player_global_data", "on quitting"}}, nullptr, nullptr));
    }
    auto reader = Client(server.Url());
    Outcomes o;
    o.LoginDevice(*reader, "device-1");
    EXPECT_EQ(o.Read(*reader, id)["player_global_data"].Value, "on quitting");
}

TEST(HttpBackend, ADownServerFailsTheCallAndTheNextOneReachesItWhenBack) {
    TempFolder folder;
    auto server = std::make_unique<BackendServerProcess>(folder.File("server.db"));
    // The first server takes a free port. It is remembered because the client keeps its address,
    // so the restarted server has to listen on the same one.
    const int port = server->Port();
    auto client = Client(server->Url(), 2);
    Outcomes o;
    o.LoginDevice(*client, "device-1");
    ASSERT_TRUE(o.Login);
    server.reset();

    // The call is still accepted, since the client believes itself logged in; the failure comes
    // back as its answer.
    EXPECT_FALSE(o.Save(*client, {{"player_global_data", "while down"}}));
    ASSERT_TRUE(o.Error);
    EXPECT_EQ(o.Error->Error, "ServiceUnavailable");

    // The database file is the same too, so the session outlives the restart: the save below
    // succeeds without a new login.
    server = std::make_unique<BackendServerProcess>(folder.File("server.db"), std::vector<std::string>{}, port);
    ASSERT_EQ(server->Port(), port);
    EXPECT_TRUE(o.Save(*client, {{"player_global_data", "latest"}}));
    EXPECT_EQ(o.Read(*client, o.Login->PlayFabId)["player_global_data"].Value, "latest");
}

TEST(HttpBackend, AStaleTicketLogsTheClientOutUntilItLogsInAgain) {
    TempFolder folder;
    auto server = std::make_unique<BackendServerProcess>(folder.File("first.db"));
    const int port = server->Port();
    auto client = Client(server->Url());
    Outcomes o;
    o.LoginDevice(*client, "device-1");
    ASSERT_TRUE(o.Login);
    // The backend forgets every session (here: a server with another database on the same address).
    server = std::make_unique<BackendServerProcess>(folder.File("second.db"), std::vector<std::string>{}, port);

    // The ticket is known only to the first database, so the new server answers 401, unlike the
    // restart on the same file in the test above.
    EXPECT_FALSE(o.Save(*client, {{"player_global_data", "v"}}));
    ASSERT_TRUE(o.Error);
    EXPECT_EQ(o.Error->HttpCode, 401);
    EXPECT_EQ(o.Error->Error, "NotAuthenticated");
    // A 401 ends the login on the client's side, which the 5xx, time-out and garbage errors do
    // not.
    EXPECT_FALSE(client->IsClientLoggedIn());
    // Now the client itself turns the call down, and there is no answer to wait for.
    EXPECT_FALSE(client->UpdateUserData({{"player_global_data", "v"}}, nullptr, nullptr));

    // The second database doesn't know the device either, so this login creates a new account
    // there.
    o.LoginDevice(*client, "device-1");
    ASSERT_TRUE(o.Login);
    EXPECT_TRUE(o.Save(*client, {{"player_global_data", "latest"}}));
}

TEST(HttpBackend, BadRequestsAreRefusedWithTheErrorFormAndChangeNothing) {
    TempFolder folder;
    BackendServerProcess server(folder.File("server.db"));
    // Logs in by hand, so that the test holds the ids and tickets of two players and can mix them
    // as the client never would.
    auto login = [&](const std::string& device) {
        RawAnswer answer =
            RawPost(server.Port(), "LoginWithAndroidDeviceID",
                    json{{"TitleId", TitleId}, {"AndroidDeviceId", device}, {"CreateAccount", true}}.dump());
        json data = json::parse(answer.Body)["data"];
        return std::make_pair(data["PlayFabId"].get<std::string>(), data["SessionTicket"].get<std::string>());
    };
    auto [idA, ticketA] = login("a");
    auto [idB, ticketB] = login("b");
    // One accepted save for each player brings its DataVersion to 1, which the checks at the end
    // rely on.
    ASSERT_EQ(RawPost(server.Port(), "UpdateUserData", R"({"Data": {"k": "a's"}})", ticketA).Status, 200);
    ASSERT_EQ(RawPost(server.Port(), "UpdateUserData", R"({"Data": {"k": "b's"}})", ticketB).Status, 200);

    struct Case {
        const char* name;
        std::string call, body, ticket;
        int status;
        const char* error;
    };
    // The id in front is A's real one and only the secret is made up, so knowing an id must not be
    // enough.
    const std::string stale = idA + "-" + std::string(64, '0');
    // Some bodies are well-formed JSON and wrong in one respect only. The huge one holds 2 << 20 =
    // 2097152 characters, so its size alone is refused. The nested one closes all of its 100000
    // brackets, so its depth alone is, and the server must answer it instead of running out of
    // stack.
    const Case cases[] = {
        {"malformed JSON", "UpdateUserData", R"({"Data": {"k": )", ticketA, 400, "InvalidParams"},
        {"not an object", "UpdateUserData", "[1, 2]", ticketA, 400, "InvalidParams"},
        {"wrong member type", "UpdateUserData", R"({"Data": {"k": 5}})", ticketA, 400, "InvalidParams"},
        {"huge body", "UpdateUserData", R"({"Data": {"k": ")" + std::string(2 << 20, 'x') + R"("}})", ticketA, 413,
         "RequestTooLarge"},
        {"no ticket", "UpdateUserData", R"({"Data": {"k": "x"}})", "", 401, "NotAuthenticated"},
        {"wrong ticket", "UpdateUserData", R"({"Data": {"k": "x"}})", stale, 401, "NotAuthenticated"},
        {"another player's id", "GetUserData", json{{"PlayFabId", idB}}.dump(), ticketA, 403, "NotAuthorized"},
        {"unknown call", "DeleteEverything", "{}", ticketA, 404, "APINotFound"},
        {"nested too deeply", "LoginWithAndroidDeviceID",
         R"({"TitleId": "Q0RL7", "AndroidDeviceId": "c", "InfoRequestParameters": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         "", 400, "InvalidParams"},
        {"another title", "LoginWithAndroidDeviceID", R"({"TitleId": "OTHER", "AndroidDeviceId": "c"})", "", 400,
         "InvalidTitleId"},
    };
    // The cases share one server process, so a request that brought it down would also fail those
    // after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawAnswer answer = RawPost(server.Port(), c.call, c.body, c.ticket);
        EXPECT_EQ(answer.Status, c.status);
        // With exceptions off, a body that is not JSON gives a discarded value, which fails the
        // next check and prints the body.
        json error = json::parse(answer.Body, nullptr, false);
        ASSERT_TRUE(error.is_object()) << answer.Body;
        EXPECT_EQ(error.value("code", 0), c.status);
        EXPECT_EQ(error.value("error", ""), c.error);
        // A missing member falls back to null, which is neither an integer nor a string, so
        // leaving one out fails too.
        EXPECT_TRUE(error.value("errorCode", json()).is_number_integer());
        EXPECT_TRUE(error.value("errorMessage", json()).is_string());
    }
    // Each player still has the value and version of the one accepted save, so no refused request
    // was stored, not even in part.
    for (auto [ticket, value] : {std::pair{ticketA, "a's"}, std::pair{ticketB, "b's"}}) {
        json data = json::parse(RawPost(server.Port(), "GetUserData", "{}", ticket).Body)["data"];
        EXPECT_EQ(data["Data"]["k"]["Value"], value);
        EXPECT_EQ(data["DataVersion"], 1);
    }
}

TEST(HttpBackend, OnlyHttpsOrThisMachineIsAnAddress) {
    // Plain http is allowed for this machine only, and the host itself decides. A name that merely
    // begins like the loopback address is refused, and so is that address before an @, where it is
    // user information and the real host follows. A missing scheme, a query or a space is refused
    // as well, even with https.
    const std::pair<const char*, bool> cases[] = {
        {"https://q0rl7.backend.example", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9/", true},
        {"http://[::1]:8080", true},
        {"http://backend.example", false},
        {"http://127.0.0.1.example", false},
        {"http://127.0.0.1@backend.example", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:8080", false},
        {"https://backend.example/?x=1", false},
        {"https://back end.example", false},
    };
    // CheckBaseUrl returns an empty text for a usable address and some text for a refused one.
    for (auto [url, usable] : cases)
        EXPECT_EQ(HttpBackend::CheckBaseUrl(url).empty(), usable) << url;

    // A refused address fails every call instead of sending anything.
    auto client = Client("http://backend.example");
    Outcomes o;
    // The client can still be built with such an address. The refusal arrives through the error
    // callback, like other failures, so the game needs no separate path for it.
    o.LoginDevice(*client, "device-1");
    ASSERT_TRUE(o.Error);
    EXPECT_EQ(o.Error->Error, "InvalidBackendAddress");
}

} // namespace
} // namespace quorrel
