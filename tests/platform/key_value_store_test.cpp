/*
 * Checks that stored values survive flushes, restarts, damaged files and a killed process. Values
 * set on a file store reach prefs.json only through Flush, so the tests flush, open a second store
 * on the same folder and compare. A flush leaves the former file beside the new one as
 * prefs.json.previous, and an unreadable file is set aside as prefs.json.corrupt; both names
 * matter to the recovery tests. Further tests cover the clean-up of temporary files left by dead
 * processes and the store that the program uses by default.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "foundation/log_stream.h"
#include "platform/durable_file.h"
#include "platform/key_value_store.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

// Picks values that are easily lost in a text file: quotes, a line break, letters outside ASCII, a
// negative number, a float without an exact decimal form, and NaN. The deleted key must not come
// back after a reload.
void Fill(KeyValueStore& store) {
    store.SetString("name", "Ünïcode \"quoted\"\n");
    store.SetInt("level", -42);
    store.SetFloat("volume", 0.1f);
    store.SetFloat("odd", NAN);
    store.SetString("gone", "x");
    store.DeleteKey("gone");
}

void ExpectFilled(const KeyValueStore& store) {
    EXPECT_EQ(store.GetString("name"), "Ünïcode \"quoted\"\n");
    EXPECT_EQ(store.GetInt("level"), -42);
    EXPECT_EQ(store.GetFloat("volume"), 0.1f) << "floats come back bit for bit";
    // NaN is unequal to itself, so an equality check would fail even on a correct value.
    EXPECT_TRUE(std::isnan(store.GetFloat("odd")));
    EXPECT_FALSE(store.HasKey("gone"));
}

TEST(KeyValueStore, ValuesAndFallbacks) {
    auto store = MakeMemoryKeyValueStore();
    Fill(*store);
    ExpectFilled(*store);
    struct Case {
        const char* Key;
        int IntFallback;
        int Expected;
    };
    // A missing key, or one written as another type, reads as the fallback.
    for (Case c : {Case{"missing", 7, 7}, Case{"name", 3, 3}, Case{"volume", 5, 5}, Case{"level", 0, -42}})
        EXPECT_EQ(store->GetInt(c.Key, c.IntFallback), c.Expected) << c.Key;
    // The fallback rule holds in this direction too: level exists, but as an int, so reading it as
    // a string gives the fallback.
    EXPECT_EQ(store->GetString("level", "fb"), "fb");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("level"));
}

TEST(KeyValueStore, FileStoreKeepsOnlyFlushedState) {
    TempFolder folder;
    {
        auto store = MakeFileKeyValueStore(folder.Path());
        Fill(*store);
        ASSERT_TRUE(store->Flush());
        // Dropped together with the store at the end of this block. ExpectFilled then wants -42,
        // so a store that wrote on destruction would fail.
        store->SetInt("level", 99); // never flushed
    }
    auto reloaded = MakeFileKeyValueStore(folder.Path());
    ExpectFilled(*reloaded);
}

TEST(KeyValueStore, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    LogStream::Get().SetEcho(false, true);
    TempFolder folder;
    {
        std::ofstream out(folder.File("prefs.json"));
        // The text breaks off inside an entry. The enclosing block closes the stream, so the file
        // is complete on disk before the store opens it.
        out << "{\"entries\": {\"a\": {\"int\": ";
    }
    LogCapture log;
    auto store = MakeFileKeyValueStore(folder.Path());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.json is unreadable"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("prefs.json.corrupt"))) << "nothing is lost";
}

TEST(KeyValueStore, EntriesOfUnknownKindSurviveARewrite) {
    LogStream::Get().SetEcho(false, true);
    TempFolder folder;
    {
        std::ofstream out(folder.File("prefs.json"));
        // The vector entry is of a kind this store does not know. It has to be carried through a
        // rewrite rather than dropped.
        out << R"({"version":1,"entries":{"a":{"int":1},"future":{"vector":[1,2]}}})";
    }
    {
        auto store = MakeFileKeyValueStore(folder.Path());
        EXPECT_EQ(store->GetInt("a"), 1);
        // Changes another key, so that the flush has something new to write alongside the unknown
        // entry.
        store->SetInt("b", 2);
        ASSERT_TRUE(store->Flush());
    }
    std::string text = *ReadWholeFile(folder.File("prefs.json"));
    EXPECT_NE(text.find("\"vector\":[1,2]"), std::string::npos) << text;
}

// A child process writes a counter and a matching payload and flushes, over and over, telling the parent after
// each completed flush; the parent kills it at a random moment. Whatever the moment, the store must load a
// complete state no older than the last flush the child reported.
TEST(KeyValueStore, SurvivesBeingKilledAtAnyMoment) {
    LogStream::Get().SetEcho(false, true);
    TempFolder folder;
    // A fixed seed repeats the same series of delays, though the moment of each kill still depends
    // on scheduling.
    std::mt19937 random(20240611);
    // Carried from round to round, since the folder and its counter are kept throughout.
    int lastReported = -1;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // The child opens its own store after the fork, from what the previous round left on
            // disk.
            auto store = MakeFileKeyValueStore(folder.Path());
            // Goes on from the stored counter. The first round finds none, reads -1 and so starts
            // at 0.
            for (int i = store->GetInt("counter", -1) + 1;; ++i) {
                store->SetInt("counter", i);
                // Length and letter follow from the counter: for 27 the payload is 2027 times b
                // and the check value is 192. A state mixed from two flushes would not agree with
                // itself.
                store->SetString("payload", std::string(2000 + i % 500, char('a' + i % 26)));
                store->SetInt("check", i * 7 + 3);
                // Failures leave by exit codes, which the parent can tell from a death by signal.
                if (!store->Flush())
                    ::_exit(2);
                // Reported only after the flush has returned, so a number in the pipe stands for a
                // state that must be found later.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i)
                    ::_exit(3);
            }
        }
        ::close(pipeFds[1]);
        // Let it complete a few flushes, then kill it a random while later.
        int reported = lastReported, got = 0;
        for (int k = 0; k < 3 && ::read(pipeFds[0], &got, sizeof got) == sizeof got; ++k)
            reported = got;
        ::usleep(std::uniform_int_distribution<int>(0, 3000)(random));
        ::kill(child, SIGKILL);
        // Collects reports still in the pipe after the kill. The parent has closed its own write
        // end, so the read ends once the child is gone instead of waiting forever.
        while (::read(pipeFds[0], &got, sizeof got) == sizeof got)
            reported = got;
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die by the signal, not fail";

        auto store = MakeFileKeyValueStore(folder.Path());
        int counter = store->GetInt("counter", -1);
        EXPECT_GE(counter, reported) << "round " << round << ": a reported flush was lost";
        // The kill can fall between a flush and its report. With 8 reported, 9 may be on disk, but
        // not 10, because that flush starts after 9 has been reported.
        EXPECT_LE(counter, reported + 1) << "round " << round;
        EXPECT_EQ(store->GetInt("check"), counter * 7 + 3) << "round " << round << ": torn state";
        EXPECT_EQ(store->GetString("payload"), std::string(2000 + counter % 500, char('a' + counter % 26)));
        lastReported = counter;
    }
    // No round may have met a file it could not read, which would have been set aside under this
    // ending.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
}

// The file before the last flush stays beside the store; a damaged or missing file is replaced by it.
TEST(KeyValueStore, ADamagedOrMissingFileIsReplacedByTheOneBeforeIt) {
    LogStream::Get().SetEcho(false, true);
    const std::string good = R"({"version":1,"entries":{"a":{"int":1}}})";
    const std::string damaged = "{\"entries\": {\"a\": {\"int\": ";
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> previous;
        int expectedA; // -1: absent
        // Whether OpenProblem has something to say. A missing file with a readable predecessor is
        // taken over without a message; a damaged one is reported.
        bool told;
    };
    const std::vector<Case> cases = {
        {"damaged, the one before reads", damaged, good, 1, true},
        {"missing, the one before reads", std::nullopt, good, 1, false},
        {"damaged, the one before too", damaged, damaged, -1, true},
        {"damaged, none before", damaged, std::nullopt, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The stream is a temporary, closed at the end of its statement, so the store opens a
        // finished file.
        if (c.file)
            std::ofstream(folder.File("prefs.json")) << *c.file;
        if (c.previous)
            std::ofstream(folder.File("prefs.json.previous")) << *c.previous;
        auto store = MakeFileKeyValueStore(folder.Path());
        EXPECT_EQ(store->GetInt("a", -1), c.expectedA);
        EXPECT_EQ(!store->OpenProblem().empty(), c.told) << store->OpenProblem();
        // A missing file leaves nothing to set aside, so this applies to the damaged cases alone.
        if (c.file) {
            EXPECT_EQ(ReadWholeFile(folder.File("prefs.json.corrupt")), c.file) << "the damaged file is kept";
        }
        ASSERT_TRUE(store->Flush());
        // A new store on the folder shows that the recovered value was written out and not just
        // held in memory.
        EXPECT_EQ(MakeFileKeyValueStore(folder.Path())->GetInt("a", -1), c.expectedA);
        if (c.previous) {
            EXPECT_EQ(ReadWholeFile(folder.File("prefs.json.previous")), c.previous)
                << "the copy it went on from stays until a later flush";
        }
    }
}

TEST(KeyValueStore, EachFlushKeepsTheFileBeforeIt) {
    TempFolder folder;
    auto store = MakeFileKeyValueStore(folder.Path());
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    store->SetInt("a", 2);
    ASSERT_TRUE(store->Flush());
    // Puts the older file in place of the newer one, which held 2. Reading 1 shows that the second
    // flush kept the state of the first.
    std::filesystem::rename(folder.File("prefs.json.previous"), folder.File("prefs.json"));
    EXPECT_EQ(MakeFileKeyValueStore(folder.Path())->GetInt("a"), 1);
}

TEST(DurableFile, LeftoversOfProcessesThatNoLongerRunAreRemoved) {
    TempFolder folder;
    // Makes a process id that is no longer in use: the child ends at once and is waited for, since
    // a process not yet waited for would still count as existing.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The parent process is sure to be alive and is not this process, so its file must be left
    // alone on those grounds.
    const std::string own = std::to_string(::getppid()); // a process that runs
    std::ofstream(folder.File("state.json.tmp" + std::to_string(dead))) << "half";
    std::ofstream(folder.File("state.json.tmp" + own)) << "mine";
    std::ofstream(folder.File("state.json.tmpfoo")) << "not a process";
    // The inner folder makes the leftover non-empty, so removing it has to go down into it.
    std::filesystem::create_directories(folder.Path() / ("inspection-" + std::to_string(dead)) / "inner");

    // Just the folder with the given prefix is counted; the state.json files do not carry it.
    EXPECT_EQ(RemoveLeftoversOfDeadProcesses(folder.Path().string(), "inspection-"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / ("inspection-" + std::to_string(dead))));
    // The dead process's temporary file is looked for after this write, while the running one's
    // and the one without a number must still be there.
    ASSERT_TRUE(WriteFileDurably(folder.File("state.json"), "whole"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("state.json.tmp" + std::to_string(dead))));
    EXPECT_TRUE(std::filesystem::exists(folder.File("state.json.tmp" + own)));
    EXPECT_TRUE(std::filesystem::exists(folder.File("state.json.tmpfoo")));
}

TEST(KeyValueStore, CurrentStoreDefaultsToMemory) {
    // Null selects the default store, which has to be the same one on both calls below for the
    // value to be found.
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().SetInt("x", 1);
    EXPECT_EQ(KeyValueStore::Current().GetInt("x"), 1);
    auto mine = MakeMemoryKeyValueStore();
    KeyValueStore::SetCurrent(mine);
    EXPECT_EQ(&KeyValueStore::Current(), mine.get());
    // Returns to the default so that later code does not go on using this test's store.
    KeyValueStore::SetCurrent(nullptr);
}

} // namespace
} // namespace quorrel::testing
