/*
 * Checks the path of a log line to a remote collector: warnings and errors become numbered
 * records, which Update sends as JSON datagrams through the current sender. Limits per stack and
 * in total decide which lines become records, and oversized ones are cut to fit one datagram. Some
 * tests receive real datagrams on the local machine, while others swap in a fake sender to count
 * calls or make one fail. Initialize decides whether there is a sender at all, so it has to come
 * before a fake is set and before lines are logged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "foundation/vx.h"
#include "platform/datagram_socket.h"
#include "platform/remote_log.h"

namespace quorrel {
namespace {

// Everything a collector on 127.0.0.1 received, read up to a marker the test sends last, so no test waits on
// the clock for datagrams that should not come.
class Collector {
public:
    Collector() {
        std::string error;
        // Port 0 lets the system pick a free port, so tests do not collide; Port gives the number
        // that was chosen.
        EXPECT_TRUE(listener.Bind("127.0.0.1", 0, error)) << error;
    }
    int Port() const { return listener.Port(); }

    // Call this after Update, so that what was shipped is ahead of the marker. An empty result
    // then means that nothing came, not that the wait was too short.
    std::vector<nlohmann::json> Drain() {
        std::string error;
        auto marker = OpenUdpSender("127.0.0.1", Port(), error);
        EXPECT_TRUE(marker && marker->Send(R"({"end":true})", error)) << error;
        std::vector<nlohmann::json> records;
        std::string payload;
        // The wait only keeps a broken build from hanging; the marker always comes.
        while (listener.Receive(payload, 10000)) {
            // With exceptions off, broken text gives a discarded value, which the next line
            // reports together with the payload.
            nlohmann::json record = nlohmann::json::parse(payload, nullptr, false);
            EXPECT_FALSE(record.is_discarded()) << payload;
            if (record.contains("end"))
                break;
            // Kept in step with the records and without the marker, so index 0 here belongs to the
            // first record of the first drain.
            Sizes.push_back(payload.size());
            records.push_back(std::move(record));
        }
        return records;
    }
    std::vector<size_t> Sizes;

private:
    UdpListener listener;
};

// Fills the setup with recognisable values that the tests look for in the records. An unreachable
// network yields a logger without a sender.
RemoteLogSetup SetupFor(int port, bool reachable = true) {
    RemoteLogSetup setup;
    setup.Host = "127.0.0.1";
    setup.Port = port;
    setup.NetworkReachable = reachable;
    setup.Token = "TokenTokenTokenTokenTokenTokenAb";
    setup.Bucket = "control";
    setup.PlayFabId = "ABC123";
    setup.Version = "1.2.3";
    setup.Platform = "LinuxPlayer";
    setup.Device = "PC x86_64";
    return setup;
}

class RemoteLogTest : public ::testing::Test {
protected:
    RemoteLogTest() { LogStream::Get().SetEcho(false, true); }
    LogCapture log;
};

// Sends nothing and counts; fails from the given call on, writing a line of its own as a transport would.
class FakeSender : public DatagramSender {
public:
    // So high by default that no test gets there; a test that wants a failure lowers it.
    int FailFrom = 1 << 30;
    std::vector<std::string> Sent;
    int Calls = 0;
    bool Send(std::string_view payload, std::string& error) override {
        // Counts first and then compares: with FailFrom at 2 the first call succeeds, and the
        // second and later ones fail.
        if (++Calls >= FailFrom) {
            // Logs from inside Send, which leads back into the logger that is doing the sending.
            Vx::LogError("transport: the network went away");
            error = "Network is unreachable";
            return false;
        }
        Sent.emplace_back(payload);
        return true;
    }
};

TEST(RemoteLog, StableHashAndEventCodeStayTheSameForEveryBuild) {
    struct Case {
        const char* text;
        int32_t hash;
        const char* code;
    };
    // Expected values are written out, not computed, because a changed hash would give the same
    // stack a different code in another build.
    const std::vector<Case> cases = {
        {"", 371857150, "/hYqFg=="},
        {"a", 372029373, "vbcsFg=="},
        {"ab", 1093630535, "R3ovQQ=="},
        {"abc", 1099313834, "qjKGQQ=="},
        {"Game.Initialize\nEngine.Step", 1639890960, "EMC+YQ=="},
        // Characters outside ASCII count as 16-bit characters, a pair for one beyond the first plane.
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 2053399070, "HmJkeg=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StableHash(c.text), c.hash);
        EXPECT_EQ(EventCode(c.text), c.code);
    }
}

TEST_F(RemoteLogTest, EachStackShipsAtMostItsLimitAndTheLoggerAtMostItsTotal) {
    VxLogging logging;
    auto sender = std::make_shared<FakeSender>();
    logging.SetSender(sender);
    // The first number is the total for the logger, the second belongs to one stack. With 2, the
    // table below accepts three records of a stack and refuses the fourth.
    logging.SetLimits(5, 2);
    struct Step {
        const char* message;
        const char* trace;
        bool accepted;
        int idx;
        int totalEvents;
    };
    // Idx counts accepted records across stacks and TotalEvents counts within one. After three of
    // A and two refusals, the first of B is therefore Idx 4 with TotalEvents 1. D is a new stack,
    // but five records have used up the total.
    const std::vector<Step> steps = {
        {"boom", "A", true, 1, 1},  {"boom", "A", true, 2, 2}, {"boom", "A", true, 3, 3},
        {"boom", "A", false, 0, 0}, // the same stack a fourth time
        {"", "B", false, 0, 0},     // nothing to say
        {"bang", "B", true, 4, 1},  {"bang", "C", true, 5, 1}, {"bang", "D", false, 0, 0}, // five records sent in all
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.message) + "/" + s.trace);
        auto [record, accepted] = logging.CreateLog(s.message, "Error", s.trace);
        EXPECT_EQ(accepted, s.accepted);
        // A refused record has no meaningful contents, so its fields are not compared.
        if (!accepted)
            continue;
        EXPECT_EQ(record.Idx, s.idx);
        EXPECT_EQ(record.TotalEvents, s.totalEvents);
        EXPECT_EQ(record.EventID, EventCode(s.trace));
        EXPECT_EQ(record.Stack, s.trace);
    }
    // The total is counted down as records are accepted, from 5 to 0.
    EXPECT_EQ(logging.TotalSendLimit(), 0);

    VxLogging withoutSender;
    // Without a sender even the first record is refused.
    EXPECT_FALSE(withoutSender.CreateLog("boom", "Error", "A").second);
}

TEST_F(RemoteLogTest, WarningsAndErrorsReachTheCollectorAsJsonWithTheirEventCode) {
    Collector collector;
    VxLogging logging;
    // The total is set out of reach, so the limit per stack alone decides what arrives.
    logging.SetLimits(100, 2);
    logging.Initialize(SetupFor(collector.Port()));
    for (int i = 0; i < 5; ++i)
        Vx::LogWarning("Kills: %", i);
    // Below warning level, so it neither arrives nor takes a number.
    Vx::Log("information is never shipped");
    Vx::LogError("Out of % gems", 3);
    logging.Update(0);

    std::vector<nlohmann::json> records = collector.Drain();
    // Three of the five warnings, which share one call site and so one stack, plus the error.
    ASSERT_EQ(records.size(), 4u);
    const std::vector<std::string> members = {"token",       "ABTestBucket", "Application", "PlayFabId", "Version",
                                              "Platform",    "Device",       "Debug",       "EventID",   "Idx",
                                              "TotalEvents", "message",      "Stack",       "Level",     "GameTime"};
    std::vector<std::string> order;
    nlohmann::ordered_json first = nlohmann::ordered_json::parse(records[0].dump());
    for (auto& [key, _] : first.items())
        order.push_back(key);
    // Both lists are sorted, so the check is that exactly these members exist, in whatever order
    // they were written.
    std::sort(order.begin(), order.end());
    std::vector<std::string> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& r = records[size_t(i)];
        EXPECT_EQ(r["message"], "Kills: " + std::to_string(i));
        EXPECT_EQ(r["Level"], "Warning");
        EXPECT_EQ(r["Idx"], i + 1);
        EXPECT_EQ(r["TotalEvents"], i + 1);
        EXPECT_EQ(r["EventID"], records[0]["EventID"]);
        // The code can be worked out again from the stack that was sent, which ties the two
        // members together.
        EXPECT_EQ(r["EventID"], EventCode(r["Stack"].get<std::string>()));
        EXPECT_EQ(r["Application"], "Quorrel");
        // Dots in the version from the setup arrive as dashes.
        EXPECT_EQ(r["Version"], "1-2-3");
        EXPECT_EQ(r["token"], "TokenTokenTokenTokenTokenTokenAb");
        EXPECT_EQ(r["ABTestBucket"], "control");
        EXPECT_EQ(r["PlayFabId"], "ABC123");
    }
    EXPECT_EQ(records[3]["message"], "Out of 3 gems");
    EXPECT_EQ(records[3]["Level"], "Error");
    // The error comes from another stack, so its own count starts at 1 and its code differs.
    EXPECT_EQ(records[3]["TotalEvents"], 1);
    EXPECT_NE(records[3]["EventID"], records[0]["EventID"]);
    EXPECT_FALSE(records[3]["Stack"].get<std::string>().empty());
}

TEST_F(RemoteLogTest, WithoutANetworkAtInitializeNothingShipsUntilTheNextStart) {
    Collector collector;
    VxLogging logging;
    logging.Initialize(SetupFor(collector.Port(), false));
    EXPECT_FALSE(logging.HasSender());
    Vx::LogWarning("offline warning");
    logging.Update(0);
    // The collector was listening all along, so it is the setup that kept the line back.
    EXPECT_TRUE(collector.Drain().empty());

    logging.Initialize(SetupFor(collector.Port(), true));
    Vx::LogWarning("online warning");
    logging.Update(0);
    std::vector<nlohmann::json> records = collector.Drain();
    // Just the new line arrives: the one logged without a network was not stored for later.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["message"], "online warning");
}

TEST(RemoteLog, ARecordTooLargeForOneDatagramIsCutShortAndStaysValidJson) {
    struct Case {
        const char* name;
        size_t messageLength;
        size_t stackLength;
        char fill;
        bool messageCut;
        bool stackCut;
    };
    // The length that counts is the one after escaping. 9000 quote marks become 18000 bytes in
    // JSON, so that row is cut although the message itself is far shorter than 20000.
    const std::vector<Case> cases = {
        {"fits", 100, 100, 'm', false, false},
        {"long stack goes first", 100, 20000, 'm', false, true},
        {"long message", 20000, 100, 'm', true, false},
        {"both long", 20000, 20000, 'm', true, true},
        {"characters that JSON escapes", 9000, 10, '"', true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogMessage record;
        record.Application = "Quorrel";
        record.message = std::string(c.messageLength, c.fill);
        record.Stack = std::string(c.stackLength, 's');
        std::string datagram = record.ToDatagram(VxLogging::MaxDatagramBytes);
        EXPECT_LE(datagram.size(), VxLogging::MaxDatagramBytes);
        nlohmann::json parsed = nlohmann::json::parse(datagram, nullptr, false);
        // Cutting the finished text could split an escape or lose the closing brace, and then
        // parsing would fail here.
        ASSERT_FALSE(parsed.is_discarded());
        std::string message = parsed["message"], stack = parsed["Stack"];
        // Three dots mark a cut. The fill characters contain no dots, so an uncut text cannot pass
        // for a cut one.
        EXPECT_EQ(message.ends_with("..."), c.messageCut);
        EXPECT_EQ(stack.ends_with("..."), c.stackCut);
        EXPECT_EQ(message.substr(0, 50), record.message.substr(0, 50));
    }
    LogMessage foreign;
    // Outside ASCII each 16-bit character turns into one question mark: the accented letter gives
    // one and the emoji, a pair, gives two.
    foreign.message = "caf\xC3\xA9 \xF0\x9F\x98\x80";
    EXPECT_EQ(nlohmann::json::parse(foreign.ToDatagram(VxLogging::MaxDatagramBytes))["message"], "caf? ??");
}

TEST_F(RemoteLogTest, AnOversizedLineStillShipsAndLoggingGoesOn) {
    Collector collector;
    VxLogging logging;
    logging.Initialize(SetupFor(collector.Port()));
    // More than a UDP datagram can carry at all, so sending it uncut would fail and switch
    // shipping off.
    Vx::LogWarning(std::string(100000, 'x'));
    Vx::LogWarning("after the long one");
    logging.Update(0);
    std::vector<nlohmann::json> records = collector.Drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_LE(collector.Sizes[0], VxLogging::MaxDatagramBytes);
    EXPECT_TRUE(records[0]["message"].get<std::string>().starts_with("xxxx"));
    // The second line shows that the long one did not end shipping.
    EXPECT_EQ(records[1]["message"], "after the long one");
    EXPECT_TRUE(logging.HasSender());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "disabling logging"));
}

TEST_F(RemoteLogTest, AFailedSendSwitchesShippingOffOnceWithoutComingBackIntoTheQueue) {
    VxLogging logging;
    // Initialised without a network, so it opens no sender of its own and the fake set below is
    // the only transport.
    logging.Initialize(SetupFor(0, false));
    auto sender = std::make_shared<FakeSender>();
    sender->FailFrom = 2;
    logging.SetSender(sender);
    for (int i = 0; i < 3; ++i)
        Vx::LogWarning("warning %", i);
    // The failing transport writes an error while it is being sent through, and so does the shipper: both
    // would wait for the queue forever if the queue were still held.
    logging.Update(0);

    // Three warnings wait: the first is sent, the second fails, and the third is dropped without
    // being tried. That gives two calls, one payload sent and an empty queue.
    EXPECT_EQ(sender->Calls, 2);
    EXPECT_EQ(sender->Sent.size(), 1u);
    EXPECT_FALSE(logging.HasSender());
    EXPECT_EQ(logging.PendingCount(), 0u);
    int disabled = 0;
    // The text after the colon is the error the sender returned. Exactly one such line may appear,
    // however many records were waiting.
    for (const LogEntry& e : log.Entries())
        disabled += e.Level == LogLevel::Error &&
                    e.Text == "Exception during logging, disabling logging: Network is unreachable";
    EXPECT_EQ(disabled, 1);
    Vx::LogWarning("after the failure");
    logging.Update(0);
    // Without a sender the later warning causes no further call.
    EXPECT_EQ(sender->Calls, 2);
}

// Start-up replaces the sender while another thread writes lines; run under the thread sanitizer this shows
// every read of the sender is guarded.
TEST_F(RemoteLogTest, TheSenderIsReplacedSafelyWhileAnotherThreadLogs) {
    Collector collector;
    VxLogging logging;
    // Both limits are far above what the loop should need, so records keep flowing to the sender
    // while it is being replaced.
    logging.SetLimits(1 << 20, 1 << 20);
    logging.Initialize(SetupFor(collector.Port()));
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        while (!stop)
            Vx::LogWarning("from the worker %", written++);
    });
    // Waits until the worker has really begun; otherwise the first replacements could run with
    // nobody logging.
    while (written < 1)
        std::this_thread::yield();
    // Goes on for at least 200 replacements and until 500 lines have been written, so neither
    // thread finishes before the other has done real work.
    for (int i = 0; i < 200 || written < 500; ++i) {
        // Every third round, starting with the first, has no network, so the sender is also
        // removed and not just exchanged.
        logging.Initialize(SetupFor(collector.Port(), i % 3 != 0));
        logging.Update(0);
    }
    // Has to come before the join, which would otherwise wait for a loop that does not end.
    stop = true;
    writer.join();
    // One more pass with the worker gone, to take up lines written after the loop's last Update.
    logging.Update(0);
    EXPECT_GT(written.load(), 0);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "disabling logging"));
}

} // namespace
} // namespace quorrel
