/*
 * Tests the SQLite store of the backend, first directly and then through the embedded backend. The
 * direct tests name the caller by a player id, by the hash of a session ticket or by both, and
 * check who may read and write, how a leaderboard is ordered and that a foreign database stays
 * untouched. Store calls return either a result or a BackendError, so the checks ask which one is
 * held before taking it out. The last two tests put an older JSON store into the save folder and
 * look at what the start makes of it.
 */
#include "platform/services/backend_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "foundation/log_stream.h"
#include "platform/services/local_backend.h"
#include "platform/services/services.h"
#include "services/service_test_support.h"

namespace quorrel {
namespace {

using testing::TempFolder;

// Hands out the given ids in order and empty strings after the last. The position is shared
// through a pointer because a std::function may be copied, and a copy must not start again at the
// first id.
std::function<std::string()> Ids(std::vector<std::string> ids) {
    auto next = std::make_shared<size_t>(0);
    return [ids, next] { return *next < ids.size() ? ids[(*next)++] : std::string(); };
}

TEST(BackendStore, SessionsReachOnlyTheirOwnPlayer) {
    TempFolder folder;
    BackendStore store(folder.File("store.db"));
    ASSERT_TRUE(
        std::holds_alternative<StoredLogin>(store.Login("device:a", true, "", 10, Ids({"A"}), false, {}, "hash-a")));
    ASSERT_TRUE(
        std::holds_alternative<StoredLogin>(store.Login("device:b", true, "", 10, Ids({"B"}), false, {}, "hash-b")));
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(store.UpdateUserData({"", "hash-b"}, {{"k", "b's"}}, {}, 11)));

    struct Case {
        StoreCaller caller;
        int httpCode; // 0: allowed
    };
    // A known ticket passes alone or with its own player's id. With another player's id it gives
    // 403, and an unknown ticket gives 401 whatever id comes with it.
    const Case cases[] = {
        {{"", "hash-a"}, 0}, {{"A", "hash-a"}, 0}, {{"B", "hash-a"}, 403}, {{"", "stale"}, 401}, {{"B", "stale"}, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller.PlayFabId + "/" + c.caller.TicketHash);
        auto read = store.UserData(c.caller, {});
        auto write = store.UpdateUserData(c.caller, {{"k", "overwritten"}}, {}, 12);
        if (c.httpCode == 0) {
            EXPECT_TRUE(std::holds_alternative<PlayerDataRecords>(read));
            EXPECT_TRUE(std::holds_alternative<std::int64_t>(write));
        } else {
            ASSERT_TRUE(std::holds_alternative<BackendError>(read));
            EXPECT_EQ(std::get<BackendError>(read).HttpCode, c.httpCode);
            ASSERT_TRUE(std::holds_alternative<BackendError>(write));
            EXPECT_EQ(std::get<BackendError>(write).HttpCode, c.httpCode);
        }
    }
    // Here the id comes without a ticket hash and is enough by itself. B was written once, before
    // the cases, so version 1 shows that none of the later writes reached this player.
    auto b = store.UserData({"B", ""}, {});
    ASSERT_TRUE(std::holds_alternative<PlayerDataRecords>(b));
    EXPECT_EQ(std::get<PlayerDataRecords>(b).Data.at("k").Value, "b's");
    EXPECT_EQ(std::get<PlayerDataRecords>(b).DataVersion, 1);
}

TEST(BackendStore, AnotherProgramsDatabaseIsNeverWritten) {
    TempFolder folder;
    std::string file = folder.File("other.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the snapshot, so that SQLite has finished with the file when its bytes are
    // read.
    sqlite3_close(db);
    std::string before = folder.Read("other.db");

    LogCapture capture;
    BackendStore store(file);
    auto login = store.Login("device:a", true, "", 10, Ids({"A"}), false, {}, "");
    ASSERT_TRUE(std::holds_alternative<BackendError>(login));
    // The constructor doesn't report the refusal to its caller; it shows in the log, which names
    // the file, and as a 500 from the first call.
    EXPECT_EQ(std::get<BackendError>(login).HttpCode, 500);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file));
    EXPECT_EQ(folder.Read("other.db"), before);
}

TEST(BackendStore, LeaderboardsRankByValueThenId) {
    TempFolder folder;
    BackendStore store(folder.File("store.db"));
    for (auto [id, score] : std::vector<std::pair<std::string, int>>{{"A", 5}, {"B", 9}, {"C", 5}, {"D", 1}}) {
        ASSERT_TRUE(
            std::holds_alternative<StoredLogin>(store.Login("device:" + id, true, "", 1, Ids({id}), false, {}, "")));
        ASSERT_TRUE(std::holds_alternative<StoreDone>(store.UpdateStatistics({id, ""}, {{"world1", score}})));
    }
    // The full order is B 9, A 5, C 5, D 1. Two rows from position 1 are A and C, whose tie is
    // broken by id; positions count from 0.
    auto board = store.Leaderboard({"A", ""}, "world1", 1, 2);
    ASSERT_TRUE(std::holds_alternative<std::vector<LeaderboardEntry>>(board));
    const auto& rows = std::get<std::vector<LeaderboardEntry>>(board);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].PlayFabId, "A");
    EXPECT_EQ(rows[0].Position, 1);
    EXPECT_EQ(rows[1].PlayFabId, "C");
    EXPECT_EQ(rows[1].StatValue, 5);
}

// Earlier builds kept the embedded backend in one JSON file; its players move into the store on the first start.
TEST(BackendStore, TheEmbeddedBackendTakesOverTheOlderJsonStore) {
    TempFolder folder;
    folder.Write("local_backend.json", R"({"Version": 1,
        "Players": {"P1": {"Created": 5, "DeviceName": "phone",
                           "UserData": {"global": {"Value": "{\"level\":7}", "LastUpdated": 99}},
                           "Statistics": {"world1": 42},
                           "PushRegistrations": [{"Platform": "Android", "DeviceToken": "t", "RegisteredAt": 6}]}},
        "Logins": {"device:phone-id": "P1"}})");
    LocalServicesOptions options;
    options.SaveFolder = folder.Path().string();
    options.DataFolder = QUORREL_TEST_DATA_DIR;
    // The import is done by the time this returns, so the player can be looked up before anyone
    // logs in.
    LocalServices services = MakeLocalServices(options);
    EXPECT_EQ(services.Backend->StoredPlayFabIds(), std::vector<std::string>{"P1"});
    EXPECT_EQ(services.Backend->StoredUserData("P1").at("global").Value, "{\"level\":7}");
    EXPECT_EQ(services.Backend->StoredStatistics("P1").at("world1"), 42);
    EXPECT_EQ(services.Backend->StoredPushRegistrations("P1").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "local_backend.json.imported"));

    services.Backend->SetTitleId("T");
    std::optional<LoginResult> login;
    // Account creation is off, so the login can only succeed through the imported link from this
    // device to P1. The answer is delivered by Pump.
    services.Backend->LoginWithAndroidDeviceID(
        "phone-id", "phone", false, {}, nullptr, [&](const LoginResult& r) { login = r; }, nullptr);
    services.Backend->Pump();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->PlayFabId, "P1");
    EXPECT_EQ(login->InfoResultPayload.UserData.at("global").Value, "{\"level\":7}");
}

TEST(BackendStore, ABrokenOlderJsonStoreIsLeftAsItIs) {
    TempFolder folder;
    // This is valid JSON, but UserData is a number where an object belongs. No player may appear
    // from it, and the file must keep its bytes so that nothing in it is lost.
    folder.Write("local_backend.json", R"({"Players": {"P1": {"UserData": 3}}, "Logins": {}})");
    LogCapture capture;
    LocalServicesOptions options;
    options.SaveFolder = folder.Path().string();
    options.DataFolder = QUORREL_TEST_DATA_DIR;
    LocalServices services = MakeLocalServices(options);
    EXPECT_TRUE(services.Backend->StoredPlayFabIds().empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "local_backend.json"));
    EXPECT_EQ(folder.Read("local_backend.json"), R"({"Players": {"P1": {"UserData": 3}}, "Logins": {}})");
}

} // namespace
} // namespace quorrel
