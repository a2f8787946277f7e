/*
 * Drives the local backend as a client would: log in, make calls, pump, then look at what the
 * callbacks collected. The Backend helper holds one instance over a store file and keeps its
 * latest login and error. Answers are delivered by Pump, so a check placed before the pump shows
 * that nothing came inside the call. Lasting data is tested by opening another instance, or a
 * forked process, over the same file, and contention by holding a StoreLock on it. The last tests
 * cover the offline backend and the error type.
 */
#include <gtest/gtest.h>

#include <regex>

#include <sys/wait.h>
#include <unistd.h>

#include "foundation/log_stream.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"
#include "service_test_support.h"
#include "store_lock.h"

namespace quorrel {

namespace {

using nlohmann::json;
using testing::TempFolder;
using testing::TestClock;

// One local backend over a store file, with the answers of its calls collected.
struct Backend {
    // The clock comes in by value, and tests go on advancing their own object afterwards, so
    // copies of a TestClock have to share one time. Without that the delay and lock tests would
    // wait for a moment that does not come.
    explicit Backend(const std::string& storeFile, TestClock clock = {}, std::uint64_t seed = 7) {
        LocalBackendOptions options;
        options.StoreFile = storeFile;
        options.TitleId = "T1TLE";
        options.Clock = clock.Clock();
        // Delays and stored timestamps run on the same test clock, which makes the LastUpdated
        // values exact numbers a test can compare.
        options.WallClock = clock.Clock();
        options.Seed = seed;
        backend = MakeLocalBackend(options);
    }
    explicit Backend(std::shared_ptr<LocalBackend> backend) : backend(std::move(backend)) {}

    // Only asks for the login; the answer lands in login or error during a later pump. The
    // callbacks capture this, so the helper must not be moved while an answer is due.
    void LoginDevice(const std::string& deviceId, bool create = true, json customData = "token-1") {
        backend->LoginWithAndroidDeviceID(
            deviceId, "Pixel", create, PlayerInfoRequest{}, customData, [this](const LoginResult& r) { login = r; },
            [this](const BackendError& e) { error = e; });
    }
    void LoginGoogle(const std::string& code, bool create = true, json customData = "token-1") {
        backend->LoginWithGoogleAccount(
            code, create, PlayerInfoRequest{}, customData, [this](const LoginResult& r) { login = r; },
            [this](const BackendError& e) { error = e; });
    }
    // Logs in by device id and delivers the answer.
    std::string LoggedIn(const std::string& deviceId) {
        LoginDevice(deviceId);
        backend->Pump();
        // EXPECT and not ASSERT, since ASSERT may only be used in functions returning void. After
        // a failure the caller gets an empty id and goes on.
        EXPECT_TRUE(login) << (error ? error->GenerateErrorReport() : "no answer");
        return login ? login->PlayFabId : "";
    }
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            backend->Pump();
    }

    std::shared_ptr<LocalBackend> backend;
    // Nothing clears these two between calls. After a successful login followed by a refused one
    // both are set, so a test that logs in repeatedly must know which of them is new.
    std::optional<LoginResult> login;
    std::optional<BackendError> error;
};

} // namespace

class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override { LogStream::Get().SetEcho(false, true); }
    TempFolder folder;
    // Built from folder, which therefore has to be declared first.
    std::string store = folder.File("backend.json");
};

TEST_F(LocalBackendTest, LoginCreatesTheAccountOnceAndKeepsItsId) {
    struct Case {
        const char* name;
        std::function<void(Backend&, bool create)> login;
    };
    const std::vector<Case> cases{
        {"device", [](Backend& b, bool create) { b.LoginDevice("device-a", create); }},
        {"google", [](Backend& b, bool create) { b.LoginGoogle(MakeLocalServerAuthCode("user-a", 1), create); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        Backend first(caseFolder.File("backend.json"));
        c.login(first, true);
        first.Pump();
        ASSERT_TRUE(first.login);
        EXPECT_TRUE(first.login->NewlyCreated);
        // An id is exactly sixteen digits or capital letters from A to F; regex_match has to cover
        // the whole text, so longer ids fail too.
        EXPECT_TRUE(std::regex_match(first.login->PlayFabId, std::regex("[0-9A-F]{16}"))) << first.login->PlayFabId;
        EXPECT_TRUE(first.backend->IsClientLoggedIn());

        // Another instance over the same file, even one that may not create accounts, finds the same player.
        Backend second(caseFolder.File("backend.json"), {}, 99);
        c.login(second, false);
        second.Pump();
        ASSERT_TRUE(second.login);
        EXPECT_FALSE(second.login->NewlyCreated);
        // The second instance runs with seed 99 instead of 7, so equal ids are not owed to equal
        // seeds.
        EXPECT_EQ(second.login->PlayFabId, first.login->PlayFabId);
        // Asked of the first instance after the second has logged in: the store still holds one
        // player, so no double was made.
        EXPECT_EQ(first.backend->StoredPlayFabIds().size(), 1u);
    }
}

TEST_F(LocalBackendTest, AuthCodesOfOneUserReachOneAccountAndOtherLoginsOthers) {
    Backend b(store);
    std::vector<std::string> ids;
    // The first two codes differ but carry the same user, so ids[0] and ids[1] must match. The
    // third names another user, and the device login that follows makes ids[3].
    for (const std::string& code : {MakeLocalServerAuthCode("user-a", 1), MakeLocalServerAuthCode("user-a", 2),
                                    MakeLocalServerAuthCode("user-b", 3)}) {
        b.LoginGoogle(code);
        b.Pump();
        ids.push_back(b.login->PlayFabId);
    }
    b.LoginDevice("device-a");
    b.Pump();
    ids.push_back(b.login->PlayFabId);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_NE(ids[0], ids[3]);
    EXPECT_NE(ids[2], ids[3]);
}

TEST_F(LocalBackendTest, RefusedLoginsAnswerWithErrors) {
    struct Case {
        const char* name;
        std::function<void(Backend&)> login;
        std::string error;
    };
    const std::vector<Case> cases{
        {"unknown account, no create", [](Backend& b) { b.LoginDevice("nobody", false); }, "AccountNotFound"},
        {"code not from the game service", [](Backend& b) { b.LoginGoogle("4/someone-elses-code"); },
         "InvalidGoogleToken"},
        {"code without a user", [](Backend& b) { b.LoginGoogle(MakeLocalServerAuthCode("", 1)); },
         "InvalidGoogleToken"},
        {"empty device id", [](Backend& b) { b.LoginDevice(""); }, "InvalidParams"},
        {"no title id",
         [](Backend& b) {
             b.backend->SetTitleId("");
             b.LoginDevice("device-a");
         },
         "InvalidTitleId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Backend b(store);
        c.login(b);
        b.Pump();
        ASSERT_TRUE(b.error);
        EXPECT_FALSE(b.login);
        EXPECT_EQ(b.error->Error, c.error);
        // The login's custom data comes back on a refusal as well, so a caller can tell which
        // attempt failed.
        EXPECT_EQ(b.error->CustomData, "token-1");
        EXPECT_FALSE(b.backend->IsClientLoggedIn());
    }
}

TEST_F(LocalBackendTest, AnswersArriveOnlyFromPumpAfterTheDelay) {
    struct Case {
        AnswerDelay delay;
        int framesBefore;   // pumps that must not answer
        double secondsStep; // clock moved before every pump
    };
    // A delay is frames, then seconds. With 3 frames two pumps stay silent and the third answers.
    // With 2.0 seconds and steps of 0.5 the pumps at 0.5, 1.0 and 1.5 stay silent and the fourth,
    // at 2.0, answers.
    const std::vector<Case> cases{{{1, 0}, 0, 0}, {{3, 0}, 2, 0}, {{1, 2.0}, 3, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay.Frames);
        TempFolder caseFolder;
        TestClock clock;
        Backend b(caseFolder.File("backend.json"), clock);
        b.backend->SetDelay(c.delay);
        b.LoginDevice("device-a");
        EXPECT_FALSE(b.login) << "answered inside the call";
        for (int i = 0; i < c.framesBefore; ++i) {
            clock.Advance(c.secondsStep);
            b.Pump();
            EXPECT_FALSE(b.login) << "answered after " << i + 1 << " pumps";
        }
        clock.Advance(c.secondsStep);
        b.Pump();
        EXPECT_TRUE(b.login);
    }
}

TEST_F(LocalBackendTest, CallsWithoutLoginRefuseAtOnce) {
    Backend b(store);
    int callbacks = 0;
    // Takes any arguments, so it can stand for the success and the error callback of every call in
    // the table.
    auto count = [&](auto&&...) { ++callbacks; };
    const std::vector<std::pair<const char*, std::function<bool()>>> calls{
        {"GetUserData", [&] { return b.backend->GetUserData("", {}, count, count); }},
        {"UpdateUserData",
         [&] {
             return b.backend->UpdateUserData({{"k", "v"}}, count, count);
         }},
        {"GetTitleData", [&] { return b.backend->GetTitleData({}, count, count); }},
        {"GetTitleNews", [&] { return b.backend->GetTitleNews(1, count, count); }},
        {"ExecuteCloudScript", [&] { return b.backend->ExecuteCloudScript({}, count, count); }},
        {"UpdatePlayerStatistics",
         [&] {
             return b.backend->UpdatePlayerStatistics({{"s", 1}}, count, count);
         }},
        {"Android push",
         [&] { return b.backend->AndroidDevicePushNotificationRegistration("t", true, "m", count, count); }},
        {"iOS push", [&] { return b.backend->RegisterForIOSPushNotification("t", true, "m", count, count); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_FALSE(call()) << name;
    // The false return is the whole refusal. Neither callback may follow, even after several
    // pumps, or a caller that handles both would treat one failure twice.
    b.Pump(3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(b.backend->PendingAnswers(), 0u);
}

TEST_F(LocalBackendTest, UserDataRoundTripsBetweenTwoDevicesSharingOneStore) {
    TestClock clock;
    Backend phone(store, clock);
    std::string id = phone.LoggedIn("device-a");
    bool saved = false;
    ASSERT_TRUE(phone.backend->UpdateUserData(
        {{"player_global_data", "{\"Level\":3}"}, {"latest_device_id", "device-a"}}, [&] { saved = true; }, nullptr));
    phone.Pump();
    ASSERT_TRUE(saved);

    // The second device reaches the same account through the same login and sees the data in its login answer.
    clock.Advance(60);
    Backend tablet(store, clock, 11);
    tablet.LoginDevice("device-a");
    tablet.Pump();
    ASSERT_TRUE(tablet.login);
    EXPECT_EQ(tablet.login->PlayFabId, id);
    const auto& payload = tablet.login->InfoResultPayload.UserData;
    ASSERT_EQ(payload.count("player_global_data"), 1u);
    EXPECT_EQ(payload.at("player_global_data").Value, "{\"Level\":3}");
    // The clock starts at 1000 and has been moved by 60 since the write, so the record must keep
    // the time of writing and not the time of this login.
    EXPECT_DOUBLE_EQ(payload.at("player_global_data").LastUpdated, 1000.0);

    // A write by the second device is seen by the first without a new login: every call reads the store afresh.
    ASSERT_TRUE(tablet.backend->UpdateUserData({{"latest_device_id", "device-b"}}, nullptr, nullptr));
    tablet.Pump();
    std::map<std::string, UserDataRecord> read;
    ASSERT_TRUE(phone.backend->GetUserData(
        id, {"latest_device_id", "missing"}, [&](const auto& data) { read = data; }, nullptr));
    phone.Pump();
    // A key that is not stored is left out of the answer instead of coming back with an empty
    // value.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read["latest_device_id"].Value, "device-b");
    EXPECT_DOUBLE_EQ(read["latest_device_id"].LastUpdated, 1060.0);
    // Two records: player_global_data and latest_device_id. The tablet's write replaced the second
    // in place and left the first alone, so an update merges by key.
    EXPECT_EQ(phone.backend->StoredUserData(id).size(), 2u);
}

TEST_F(LocalBackendTest, TwoProcessesWritingOneStoreLoseNoUpdate) {
    // A temporary, destroyed at the end of this statement: the account exists before the children
    // log in, and this process has no backend open on the store when it forks.
    std::string id = Backend(store).LoggedIn("device-a");
    // Each child writes its own keys, phone0 to phone24 and tablet0 to tablet24, so all 50 must be
    // there at the end. A process that wrote back an old picture of the store would make the count
    // smaller.
    constexpr int Writes = 25;
    std::vector<pid_t> children;
    for (const char* device : {"phone", "tablet"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A call that meets the other process's lock is done on a later frame: pump until none waits.
            Backend b(store, {}, device[0]);
            // Both children log in as the same device and so write to one account. Only their
            // seeds differ, taken from the first letter of the name.
            b.LoginDevice("device-a");
            // The frame limit turns a lock that is not released into a failed test instead of one
            // that hangs.
            for (int frame = 0; !b.login && frame < 1000000; ++frame)
                b.Pump();
            for (int i = 0; i < Writes; ++i)
                b.backend->UpdateUserData({{std::string(device) + std::to_string(i), "x"}}, nullptr, nullptr);
            // The child leaves through _exit, which runs no destructors: it cannot delete the
            // temporary folder it shares with its parent, but its backend gets no last try at
            // closing either. Waiting writes must therefore be finished here.
            for (int frame = 0; b.backend->CallsWaitingForStore() > 0 && frame < 1000000; ++frame)
                b.Pump();
            ::_exit(b.login && b.backend->CallsWaitingForStore() == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child's own checks reach the parent only as its exit code, 0 for a completed login
        // with no call left waiting.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Backend(store).backend->StoredUserData(id).size(), 2u * Writes);
}

TEST_F(LocalBackendTest, CallsMeetingAnotherProgramsLockWaitForLaterFramesInOrder) {
    struct Case {
        const char* name;
        double heldSeconds; // the lock is held while the clock moves this far, a frame each quarter second
        std::vector<std::string> answers;
        const char* stored;
    };
    const std::vector<Case> cases{
        {"released within the bound", 25, {"save 1", "save 2", "read 2", "save 3"}, "3"},
        // The writes give up and are never done; the read goes past a writer's lock.
        {"held past the bound", 31, {"save 1", "error ServiceUnavailable", "read 1", "error ServiceUnavailable"}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const std::string file = caseFolder.File("backend.db");
        TestClock clock;
        Backend b(file, clock);
        const std::string id = b.LoggedIn("device-a");
        std::vector<std::string> answers;
        auto save = [&](const std::string& value) {
            // The callbacks copy value because they run after save has returned; answers outlives
            // the pumps and is held by reference.
            ASSERT_TRUE(b.backend->UpdateUserData(
                {{"a", value}}, [&answers, value] { answers.push_back("save " + value); },
                [&answers](const BackendError& e) { answers.push_back("error " + e.Error); }));
        };
        // Done before the lock is taken, so it is stored in both cases; its answer alone is left
        // for the first pump.
        save("1");
        testing::StoreLock lock(file, testing::StoreLockKind::Writer);
        save("2");
        ASSERT_TRUE(b.backend->GetUserData(
            id, {"a"}, [&](const auto& data) { answers.push_back("read " + data.at("a").Value); },
            [&](const BackendError& e) { answers.push_back("error " + e.Error); }));
        save("3");
        // Steps of a quarter second give 100 pumps for 25 seconds and 124 for 31. A quarter is
        // exact in binary, so the sum does not drift.
        for (double held = 0; held < c.heldSeconds; held += 0.25) {
            clock.Advance(0.25);
            b.Pump();
        }
        // Below the bound of 30 seconds nothing may have failed yet. The three waiting calls are
        // the second save, the read and the third save.
        if (c.heldSeconds < 30) {
            EXPECT_EQ(answers, std::vector<std::string>{"save 1"});
            EXPECT_EQ(b.backend->CallsWaitingForStore(), 3u);
        }
        lock.Release();
        b.Pump(2);
        // Answers keep the order of the calls. In the first case "read 2" shows that the read
        // waited behind the save before it; in the second "read 1" sits between the two errors and
        // sees the old value.
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(b.backend->CallsWaitingForStore(), 0u);
        EXPECT_EQ(b.backend->StoredUserData(id).at("a").Value, c.stored);
        answers.clear();
        // After the wait, whether it ended well or in errors, the backend must serve a new call on
        // its next pump.
        save("4");
        b.Pump();
        EXPECT_EQ(answers, std::vector<std::string>{"save 4"});
    }
}

TEST_F(LocalBackendTest, AStoreLockedBeforeTheFirstCallOpensItDelaysTheLoginOnly) {
    // Creates the account ahead of time, because the login under test may not create one.
    Backend(store).LoggedIn("device-a");
    testing::StoreLock lock(store, testing::StoreLockKind::Exclusive);
    LogCapture capture;
    Backend b(store);
    b.LoginDevice("device-a", false);
    // The clock of this backend stands still, so twenty pumps cannot bring the wait to its time
    // limit; the login must stay open, with neither an answer nor an error.
    b.Pump(20);
    EXPECT_FALSE(b.login);
    EXPECT_FALSE(b.error);
    lock.Release();
    b.Pump();
    ASSERT_TRUE(b.login) << (b.error ? b.error->GenerateErrorReport() : "no answer");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << "the wait is reported once";
}

TEST_F(LocalBackendTest, AWriteStillWaitingForTheStoreWhenTheBackendClosesGetsALastTry) {
    Backend b(store);
    const std::string id = b.LoggedIn("device-a");
    // Held by pointer so that it can be released at a chosen moment, before the backend goes.
    auto lock = std::make_unique<testing::StoreLock>(store, testing::StoreLockKind::Writer);
    ASSERT_TRUE(b.backend->UpdateUserData({{"a", "last"}}, nullptr, nullptr));
    ASSERT_TRUE(b.backend->GetUserData(id, {}, nullptr, nullptr));
    b.Pump();
    EXPECT_EQ(b.backend->CallsWaitingForStore(), 2u);
    // The order matters: with the lock still held, the last try made while the backend closes
    // would meet it again and the write would be lost.
    lock.reset();
    b.backend.reset();
    // Read through a new instance, so the value can only come from the file.
    auto stored = Backend(store).backend->StoredUserData(id);
    EXPECT_EQ(stored["a"].Value, "last");
}

TEST_F(LocalBackendTest, TemporaryFilesOfEarlierBuildsLeftByDeadProcessesAreRemovedAtStart) {
    // The child ends at once and is waited for, which yields a process number that no longer
    // belongs to a running process.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The parent of this test process serves as a number that is still in use.
    const std::string running = std::to_string(::getppid());
    // Only the first file may go: it has the store's base name, the .json.tmp ending and the
    // number of a dead process. The others each miss one of these, such as a living process,
    // letters instead of a number, a trailing x or another base name.
    const std::vector<std::pair<std::string, bool>> files{
        {"local_backend.json.tmp" + std::to_string(dead), false},
        {"local_backend.json.tmp" + running, true},
        {"local_backend.json.tmpfoo", true},
        {"local_backend.json", true},
        {"prefs.json.tmp" + std::to_string(dead) + "x", true},
        {"other.json.tmp" + std::to_string(dead), true},
    };
    for (const auto& [name, kept] : files)
        folder.Write(name, "half");
    // The same name one folder deeper must survive, since cleaning does not go into subfolders.
    std::filesystem::create_directories(folder.Path() / "inner");
    folder.Write("inner/local_backend.json.tmp" + std::to_string(dead), "elsewhere");

    // Constructing the backend does the cleaning; no login or pump is needed.
    Backend b(folder.File("local_backend.db"));
    for (const auto& [name, kept] : files)
        EXPECT_EQ(std::filesystem::exists(folder.Path() / name), kept) << name;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "inner" / ("local_backend.json.tmp" + std::to_string(dead))));
}

TEST_F(LocalBackendTest, CustomDataOfTheLoginComesBackInAnswerAndError) {
    Backend b(store);
    // Custom data is any JSON value: this string and the object further down must both come back
    // unchanged.
    json attempt = "0a1b2c3d4e";
    b.LoginDevice("device-a", true, attempt);
    b.Pump();
    ASSERT_TRUE(b.login);
    EXPECT_EQ(b.login->CustomData, attempt);
    b.LoginDevice("unknown", false, json{{"attempt", 2}});
    b.Pump();
    ASSERT_TRUE(b.error);
    EXPECT_EQ(b.error->CustomData, (json{{"attempt", 2}}));
}

TEST_F(LocalBackendTest, SessionTicketStaysOutOfLogsLoggableJsonAndTheStore) {
    LogCapture capture;
    Backend b(store);
    // The listener writes to the log, so what the backend passes to it is also covered by the
    // search through the log entries.
    b.backend->SetTimingListener([](const std::string& endpoint, double, double, double) {
        LogStream::Get().Write(LogLevel::Info, "timing " + endpoint);
    });
    b.LoginDevice("device-a");
    b.Pump();
    ASSERT_TRUE(b.login);
    const std::string ticket = b.login->SessionTicket;
    // An empty text is found at position 0 of any string, so without this check the searches below
    // would tell nothing about the ticket.
    ASSERT_FALSE(ticket.empty());
    // Logged on purpose, so that the loop over the entries examines the loggable form as it
    // appears in a log.
    LogStream::Get().Write(LogLevel::Info, b.login->ToLoggableJson().dump());

    EXPECT_EQ(b.login->ToLoggableJson().dump().find(ticket), std::string::npos);
    EXPECT_EQ(b.login->ToLoggableJson()["SessionTicket"], "[redacted]");
    EXPECT_EQ(b.login->ToLoggableJson()["PlayFabId"], b.login->PlayFabId);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "timing /Client/LoginWithAndroidDeviceID"));
    for (const auto& entry : capture.Entries())
        EXPECT_EQ(entry.Text.find(ticket), std::string::npos) << entry.Text;
    EXPECT_EQ(folder.Read("backend.json").find(ticket), std::string::npos);
}

TEST_F(LocalBackendTest, InjectedFaultsShapeTheNextAnswers) {
    struct Case {
        const char* name;
        ServiceFault fault;
        int pumps;
        int successes, errors;
        json customData;
    };
    ServiceFault fail = ServiceFault::Fail(2);
    ServiceFault stall = ServiceFault::Stall();
    ServiceFault late = ServiceFault::Late({30, 0});
    ServiceFault other = ServiceFault::OtherCustomData("older-attempt");
    ServiceFault elsewhere = ServiceFault::Fail(5, "GetUserData");
    // Stall loses one answer for good, so 100 pumps still bring two. Late holds one back for 30
    // frames: two answers after 29 pumps, three after 30. The last fault names GetUserData, so its
    // five failures leave the logins alone.
    const std::vector<Case> cases{
        // Three logins: the first two fail, the third succeeds.
        {"fail twice", fail, 1, 1, 2, "token-1"},
        {"stall", stall, 100, 2, 0, "token-1"},
        {"late, not yet", late, 29, 2, 0, "token-1"},
        {"late, arrived", late, 30, 3, 0, "token-1"},
        {"other custom data", other, 1, 3, 0, "older-attempt"},
        {"fault for another call", elsewhere, 1, 3, 0, "token-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        Backend b(caseFolder.File("backend.json"));
        b.backend->InjectFault(c.fault);
        int successes = 0, errors = 0;
        json firstCustomData;
        // All three logins are made before the first pump, and the faults are used up in the order
        // of the calls.
        for (int i = 0; i < 3; ++i)
            b.backend->LoginWithAndroidDeviceID(
                "device-a", "Pixel", true, {}, "token-1",
                [&](const LoginResult& r) {
                    // Only the first answer is kept, because the fault that changes the custom
                    // data touches one answer.
                    if (successes++ == 0)
                        firstCustomData = r.CustomData;
                },
                [&](const BackendError& e) {
                    ++errors;
                    EXPECT_EQ(e.Error, "ServiceUnavailable");
                    EXPECT_EQ(e.CustomData, "token-1");
                });
        b.Pump(c.pumps);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(errors, c.errors);
        if (c.successes > 0) {
            EXPECT_EQ(firstCustomData, c.customData);
        }
    }
}

TEST_F(LocalBackendTest, AFailedCallChangesNothingAndAStalledOneStillDoesItsWork) {
    Backend b(store);
    std::string id = b.LoggedIn("device-a");
    // Two faults for one call form a queue: the first update takes the failure, the second the
    // stall.
    b.backend->InjectFault(ServiceFault::Fail(1, "UpdateUserData"));
    b.backend->InjectFault(ServiceFault::Stall("UpdateUserData"));
    std::optional<BackendError> error;
    b.backend->UpdateUserData({{"a", "1"}}, nullptr, [&](const BackendError& e) { error = e; });
    b.backend->UpdateUserData({{"b", "2"}}, nullptr, nullptr);
    b.Pump(5);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->HttpCode, 503);
    auto stored = b.backend->StoredUserData(id);
    // The failed update was not stored, so a caller may repeat it. The stalled one was stored
    // although no answer came, so silence does not mean that nothing happened.
    EXPECT_EQ(stored.count("a"), 0u);
    EXPECT_EQ(stored.count("b"), 1u);
}

TEST_F(LocalBackendTest, ServerScriptsRunByNameAndFailSoftly) {
    Backend b(store);
    std::string id = b.LoggedIn("device-a");
    CloudScriptCall seen;
    b.backend->RegisterCloudScript("getVersionedGameConfig", [&](const CloudScriptCall& call) {
        seen = call;
        return CloudScriptResult{json{{"GameSettings", "{}"}, {"Configs", "{}"}}, {}};
    });
    b.backend->RegisterCloudScript(
        "broken", [](const CloudScriptCall&) -> CloudScriptResult { throw std::runtime_error("boom"); });

    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool answered;
        json result;
        std::string logLevel, error;
    };
    // A script that throws still counts as answered: the result is null and the exception's text
    // is in the logs. Only an unknown name goes to the error callback. The garbage fault puts its
    // text where the script's result would be, so callers must check the shape of what they get.
    const std::vector<Case> cases{
        {"getVersionedGameConfig", [] {}, true, json{{"GameSettings", "{}"}, {"Configs", "{}"}}, "", ""},
        {"broken", [] {}, true, json(), "Error", ""},
        {"missing", [] {}, false, json(), "", "CloudScriptNotFound"},
        {"getVersionedGameConfig",
         [&] { b.backend->InjectFault(ServiceFault::MakeGarbage("<html>502 Bad Gateway</html>")); }, true,
         "<html>502 Bad Gateway</html>", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        std::optional<CloudScriptResult> result;
        std::optional<BackendError> error;
        CloudScriptRequest request{c.name, json{{"Version", "0.1.0"}, {"Platform", "Android"}}, true, "Specific", 4};
        ASSERT_TRUE(b.backend->ExecuteCloudScript(
            request, [&](const CloudScriptResult& r) { result = r; }, [&](const BackendError& e) { error = e; }));
        // Holds for the missing script too: its error also waits for the pump.
        EXPECT_FALSE(result || error);
        b.Pump();
        ASSERT_EQ(result.has_value(), c.answered);
        if (result) {
            EXPECT_EQ(result->FunctionResult, c.result);
            // An empty logLevel in the table stands for a result without log entries.
            EXPECT_EQ(result->Logs.empty(), c.logLevel.empty());
            if (!result->Logs.empty()) {
                EXPECT_EQ(result->Logs[0].Level, c.logLevel);
                EXPECT_NE(result->Logs[0].Message.find("boom"), std::string::npos);
            }
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Error, c.error);
        }
    }
    EXPECT_EQ(seen.PlayFabId, id);
    EXPECT_EQ(seen.Request.FunctionParameter["Version"], "0.1.0");
    // The 4 at the end of the request must reach the script as its revision, as must the
    // parameters.
    EXPECT_EQ(seen.Request.SpecificRevision, 4);
}

TEST_F(LocalBackendTest, StatisticsAndPushRegistrationsAreRecorded) {
    Backend b(store);
    std::string id = b.LoggedIn("device-a");
    int done = 0;
    auto ok = [&] { ++done; };
    std::vector<std::string> answers;
    auto pushed = [&](const PushRegistrationResult& r) { answers.push_back(r.ToJson().dump()); };
    ASSERT_TRUE(b.backend->UpdatePlayerStatistics({{"WorldButtonUnlocked", 1}}, ok, nullptr));
    ASSERT_TRUE(b.backend->AndroidDevicePushNotificationRegistration("token-x", true, "registered", pushed, nullptr));
    // The same token again: it is answered a second time but not stored a second time, which is
    // why three registrations leave two records.
    ASSERT_TRUE(b.backend->AndroidDevicePushNotificationRegistration("token-x", true, "registered", pushed, nullptr));
    ASSERT_TRUE(b.backend->RegisterForIOSPushNotification("token-y", false, "", pushed, nullptr));
    b.Pump();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{R"({"DeviceToken":"token-x","Platform":"Android"})",
                                                 R"({"DeviceToken":"token-x","Platform":"Android"})",
                                                 R"({"DeviceToken":"token-y","Platform":"iOS"})"}));
    // Statistics are kept as whole numbers under their names, for the logged-in player.
    EXPECT_EQ(b.backend->StoredStatistics(id), (std::map<std::string, int>{{"WorldButtonUnlocked", 1}}));
    auto pushes = b.backend->StoredPushRegistrations(id);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].Platform, "Android");
    EXPECT_EQ(pushes[0].DeviceToken, "token-x");
    EXPECT_EQ(pushes[1].Platform, "iOS");
}

TEST_F(LocalBackendTest, AnUnreadableStoreFailsEveryCallAndIsLeftAsItWas) {
    // Each text breaks at a different depth: no JSON at all, a list at the top, a list of players,
    // then wrong types inside one player's data, timestamps, statistics and push registrations.
    // One bad value makes the whole store unreadable.
    const std::vector<std::string> broken{
        "{not json",
        "[]",
        R"({"Players": [], "Logins": {}})",
        R"({"Players": {"A": {"UserData": 3}}, "Logins": {}})",
        R"({"Players": {"A": {"UserData": {"k": 5}}}, "Logins": {}})",
        R"({"Players": {"A": {"UserData": {"k": {"Value": "v", "LastUpdated": "now"}}}}, "Logins": {}})",
        R"({"Players": {"A": {"Statistics": {"s": "high"}}}, "Logins": {}})",
        R"({"Players": {"A": {"PushRegistrations": [7]}}, "Logins": {}})"};
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        folder.Write("backend.json", text);
        LogCapture capture;
        Backend b(store);
        b.LoginDevice("device-a");
        b.Pump();
        ASSERT_TRUE(b.error);
        EXPECT_EQ(b.error->HttpCode, 500);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, store));
        // The failing login must not write a fresh store over the damaged one, since the players'
        // data would be lost with it.
        EXPECT_EQ(folder.Read("backend.json"), text);
    }
}

TEST_F(LocalBackendTest, AStoreThatCannotBeWrittenFailsTheCallInsteadOfClaimingSuccess) {
    // An ordinary file stands where the store's folder should be, so opening fails even for a user
    // whom file permissions would not stop.
    folder.Write("not-a-folder", "");
    Backend b(folder.File("not-a-folder") + "/backend.json");
    b.LoginDevice("device-a");
    b.Pump();
    ASSERT_TRUE(b.error);
    EXPECT_FALSE(b.login);
    EXPECT_EQ(b.error->HttpCode, 500);
}

TEST_F(LocalBackendTest, TitleDataAndNewsComeFromPackagedFiles) {
    folder.Write("title.json", R"({"VersionMatrix": {"1.2.3": {"CloudScript": "5"}}, "Motd": "hello"})");
    // Timestamps may be ISO text or Unix seconds; 1717243200 is noon on 1 June 2024. The items at
    // index 2 and 3 are faulty, one by its date and one by its numeric id, and are skipped without
    // losing the rest.
    folder.Write("news.json", R"([
        {"NewsId": "a", "Timestamp": "2024-01-01T00:00:00Z", "Title": "Old", "Body": "old"},
        {"NewsId": "b", "Timestamp": 1717243200, "Title": "New", "Body": "new"},
        {"NewsId": "c", "Timestamp": "yesterday", "Body": "skipped"},
        {"NewsId": 5, "Timestamp": 1, "Body": "skipped"},
        {"NewsId": "d", "Timestamp": "2024-03-01T00:00:00Z", "Title": "Mid", "Body": "mid"}
    ])");
    LogCapture capture;
    LocalBackendOptions options;
    options.StoreFile = store;
    options.TitleDataFile = folder.File("title.json");
    options.NewsFile = folder.File("news.json");
    options.TitleId = "T1TLE";
    auto backend = MakeLocalBackend(options);
    // The news file is read while the backend is made, so these messages are in the log before any
    // call. They count items from 0.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "item 2: \"Timestamp\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "item 3: needs"));

    std::optional<LoginResult> login;
    PlayerInfoRequest info;
    // The login can bring title data along, limited to the keys listed here, so Motd stays out and
    // the payload holds one entry.
    info.GetTitleData = true;
    info.TitleDataKeys = {"VersionMatrix"};
    backend->LoginWithAndroidDeviceID(
        "d", "Pixel", true, info, "t", [&](const LoginResult& r) { login = r; }, nullptr);
    backend->Pump();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->InfoResultPayload.TitleData.size(), 1u);
    // A structured value is delivered as JSON text and has to be parsed again, while a plain
    // string such as Motd arrives as it is.
    EXPECT_EQ(json::parse(login->InfoResultPayload.TitleData["VersionMatrix"])["1.2.3"]["CloudScript"], "5");

    std::map<std::string, std::string> titleData;
    std::vector<TitleNewsItem> news;
    // An empty key list asks for all title data.
    ASSERT_TRUE(backend->GetTitleData(
        {}, [&](const auto& d) { titleData = d; }, nullptr));
    ASSERT_TRUE(backend->GetTitleNews(
        2, [&](const auto& n) { news = n; }, nullptr));
    backend->Pump();
    EXPECT_EQ(titleData.at("Motd"), "hello");
    ASSERT_EQ(news.size(), 2u);
    // News comes newest first, so the two requested are June's b and March's d; January's a is cut
    // off although it is first in the file.
    EXPECT_EQ(news[0].NewsId, "b");
    EXPECT_EQ(news[1].NewsId, "d");
    EXPECT_DOUBLE_EQ(news[1].Timestamp, 1709251200.0);
}

TEST_F(LocalBackendTest, PackagedTitleDataNamesTheServerScriptRevisionOfThisVersion) {
    std::string data = QUORREL_TEST_DATA_DIR;
    LocalBackendOptions options;
    options.StoreFile = store;
    options.TitleDataFile = data + "/title_data.json";
    options.NewsFile = data + "/news.json";
    options.TitleId = "T1TLE";
    LogCapture capture;
    auto backend = MakeLocalBackend(options);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    // Title data and news are refused without a login. The wrapper may vanish right after this
    // line, because LoggedIn has already pumped and its callbacks have run.
    Backend(backend).LoggedIn("device-a");
    std::map<std::string, std::string> titleData;
    std::vector<TitleNewsItem> news;
    backend->GetTitleData(
        {"VersionMatrix"}, [&](const auto& d) { titleData = d; }, nullptr);
    backend->GetTitleNews(
        10, [&](const auto& n) { news = n; }, nullptr);
    backend->Pump();
    json matrix = json::parse(titleData.at("VersionMatrix"));
    // Raising the program's version needs a matching entry in title_data.json, or this fails.
    ASSERT_TRUE(matrix.contains(QUORREL_VERSION));
    EXPECT_TRUE(matrix[QUORREL_VERSION]["CloudScript"].is_string());
    EXPECT_FALSE(news.empty());
}

TEST(OfflineBackend, LoginFailsLaterAndEverythingElseRefuses) {
    LogStream::Get().SetEcho(false, true);
    auto backend = MakeOfflineBackend();
    std::optional<BackendError> error;
    backend->LoginWithGoogleAccount("code", true, {}, "attempt", nullptr, [&](const BackendError& e) { error = e; });
    // Even offline the failure waits for Pump, so callers can treat both backends alike.
    EXPECT_FALSE(error);
    backend->Pump();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, "ServiceUnavailable");
    EXPECT_EQ(error->CustomData, "attempt");
    EXPECT_FALSE(backend->IsClientLoggedIn());
    // Calls other than the login refuse by returning false, as the local backend does before a
    // login.
    EXPECT_FALSE(backend->UpdateUserData({{"k", "v"}}, nullptr, nullptr));
    EXPECT_FALSE(backend->GetTitleNews(1, nullptr, nullptr));
}

TEST(BackendError, ReportAndJsonCarryCodeAndMessage) {
    BackendError error{503, "ServiceUnavailable", "down for maintenance", "t"};
    EXPECT_EQ(error.GenerateErrorReport(), "ServiceUnavailable (503): down for maintenance");
    EXPECT_EQ(error.ToJson()["CustomData"], "t");
    // Without a message the report ends after the code, with no colon; a default error has code 0.
    EXPECT_EQ(BackendError{}.GenerateErrorReport(), "UnknownError (0)");
}

} // namespace quorrel
