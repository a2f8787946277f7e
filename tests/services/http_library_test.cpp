/*
 * Checks when the HTTP client library enters a process and how a failed opening is reported. The
 * first test runs the command-line program with three sets of flags and searches the linker's
 * messages in its output. The second calls the opener inside the test process, with names that
 * must fail and then with the default library.
 */
#include "platform/services/curl_library.h"

#include <gtest/gtest.h>

#include "services/backend_server_process.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace quorrel {
namespace {

using testing::BackendServerProcess;
using testing::ProgramRun;
using testing::RunProgram;
using testing::TempFolder;

// The HTTP client library is opened only by a run that talks to an HTTP backend; the dynamic linker's own
// account (LD_DEBUG=files) names every library a process loads, at start or later.
TEST(HttpLibrary, IsLoadedOnlyByARunThatTalksToAnHttpBackend) {
    TempFolder folder("http-library");
    // Started before the table is built, because the third case puts the server's address in its
    // flags.
    BackendServerProcess server(folder.File("server.db"));
    ASSERT_GT(server.Port(), 0);
    struct Case {
        const char* Name;
        std::string Flags;
        bool Loads;
    };
    const Case cases[] = {
        {"offline", "--offline", false},
        {"local backend", "", false},
        {"HTTP backend", "--backend " + server.Url(), true},
    };
    int serial = 0;
    for (const Case& c : cases) {
        ProgramRun run =
            RunProgram("env LD_DEBUG=files " + std::string(QUORREL_CLI_PATH),
                       "play --headless --frames 30 --data-dir " + std::string(QUORREL_TEST_DATA_DIR) + " --save-dir " +
                           folder.File("device" + std::to_string(serial++)) + " " + c.Flags);
        ASSERT_EQ(run.ExitCode, 0) << c.Name << "\n" << run.Output;
        // A line about libcrypto proves that the linker's messages were captured. Without it the
        // two cases that expect no libcurl would pass on empty output.
        ASSERT_NE(run.Output.find("file=libcrypto"), std::string::npos) << c.Name << ": no account of the linker";
        EXPECT_EQ(run.Output.find("file=libcurl") != std::string::npos, c.Loads) << c.Name;
    }
#ifdef QUORREL_GAME_PATH
    ProgramRun window = RunProgram("ldd", QUORREL_GAME_PATH);
    ASSERT_EQ(window.ExitCode, 0) << window.Output;
    EXPECT_EQ(window.Output.find("libcurl"), std::string::npos) << window.Output;
#endif
}

// A library that cannot serve the client is named, with why.
TEST(HttpLibrary, ALibraryThatCannotServeTheClientIsNamed) {
    struct Case {
        std::string File;
        std::string Problem;
    };
    // The second name opens but lacks the client's functions, so it gets past opening and fails at
    // the symbol lookup.
    const Case cases[] = {
        {"libquorrel-no-such-library.so.9",
         "the HTTP client library libquorrel-no-such-library.so.9 could not be opened: "},
        {"libc.so.6", "the HTTP client library libc.so.6 has no curl_version_info"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(OpenCurlLibrary(c.File, problem), nullptr) << c.File;
        // rfind from position 0 matches only a prefix, which leaves the system's own reason after
        // the colon free to vary.
        EXPECT_EQ(problem.rfind(c.Problem, 0), 0u) << problem;
    }
    std::string problem;
    ASSERT_NE(UseCurlLibrary(problem), nullptr) << problem;
    EXPECT_EQ(UseCurlLibrary(problem), UseCurlLibrary(problem));
}

} // namespace
} // namespace quorrel
