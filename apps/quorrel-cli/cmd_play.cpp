/*
 * Plays one headless game from start to end and prints its final state as a single JSON line. The
 * flags are split between this command and ReadGameFlags, which fills the setup that HeadlessGame
 * is built from. After start-up comes the optional time away, then the frame loop with scripted
 * pointer input, then quitting and the summary. Wrong usage found here returns 2, a failed
 * start-up returns 1, and a bad flag value is thrown for main to report.
 */
#include <cstdio>

#include "cli_args.h"
#include "commands.h"
#include "foundation/log_stream.h"
#include "headless_game.h"
#include "platform/pointer_script.h"
#include "time_away_run.h"

namespace {

int RunPlay(const std::vector<std::string>& argv) {
    using namespace quorrel;
    cli::Args args(argv);
    bool headless = args.Flag("--headless");
    bool verbose = args.Flag("--verbose");
    int64_t frames = args.Integer("--frames", 600);
    // Below zero means not given, in which case --frames decides the length.
    const double minutes = args.Real("--minutes", -1);
    // -1 means no absence; --away 0 still leaves and comes back, with no time passing between.
    const int64_t away = args.Integer("--away", -1);
    cli::HeadlessSetup setup = cli::ReadGameFlags(args);
    PointerScript pointer;
    for (const std::string& click : args.Values("--click"))
        pointer.AddClick(click);
    for (const std::string& drag : args.Values("--drag"))
        pointer.AddDrag(drag);
    args.Rest();
    if (!headless) {
        std::fprintf(stderr, "quorrel-cli play: only --headless is supported here; run `quorrel` for the window\n");
        return 2;
    }
    // Minutes win over --frames and are turned into frames at 60 a second, rounded to the nearest:
    // 1.5 minutes give 5400 frames.
    if (minutes >= 0)
        frames = int64_t(minutes * 60 * 60 + 0.5);
    if (frames < 0)
        throw std::invalid_argument("--frames must not be negative");

    // Set before the game is built, so the log lines of start-up follow --verbose too.
    LogStream::Get().SetEcho(verbose, false);
    cli::HeadlessGame game(setup);
    std::string error;
    if (!game.Start(&error)) {
        std::fprintf(stderr, "quorrel-cli play: start-up failed: %s\n", error.c_str());
        return 1;
    }
    nlohmann::json awayResult;
    // The absence comes before the first counted frame. LeaveAndComeBack steps the host directly,
    // so its frames are missing from the "frames" of the summary and do not shift the pointer
    // script.
    if (away >= 0)
        awayResult = LeaveAndComeBack(*game.Host(), double(away));
    for (int64_t i = 0; i < frames; ++i) {
        // Script frames count from 1, so the loop index is raised by one. Feeding comes before the
        // step, which lets a click at frame 1 reach the first played frame.
        pointer.Feed(i + 1);
        game.Step();
    }
    // Quit leaves the host object alive, so the summary can still be read from it and includes
    // whatever quitting changed.
    game.Quit();
    nlohmann::json status = game.Status();
    // Added last, so it stands in the summary whatever the game itself reported.
    if (away >= 0)
        status["away"] = awayResult;
    std::printf("%s\n", status.dump().c_str());
    return 0;
}

const quorrel::cli::CliCommand playCommand{
    "play",
    "play --headless [--frames N | --minutes M] [--seed S] [--save-dir DIR] [--data-dir DIR] [--offline]\n"
    "                          [--verbose] [--test-player | --autoplay] [--world W] [--start-time T]\n"
    "                          [--set Setting=Value]... [--backend URL] [--away SECONDS] [--frozen-board]\n"
    "                          [--ads reward|none|abandon|late] [--fault SERVICE:CALL:KIND[:COUNT]]...\n"
    "                          [--click X,Y@FRAME]... [--drag X1,Y1,X2,Y2@FRAME]...\n"
    "                          [--save-choice keep|online] [--autosave wall|game]\n"
    "                          run the game without a window and print its state as JSON; with --test-player\n"
    "                          a scripted player, with --autoplay the game's autoplayer plays after start-up\n"
    "                          (a new player from the end of the opening tutorial) and the summary tells its\n"
    "                          rounds won and lost; --set changes a setting for this run only; --backend plays\n"
    "                          against the online backend over HTTP (http://127.0.0.1:PORT for quorrel-server,\n"
    "                          or \"title\" for the build's hosted backend); with --away the player leaves for\n"
    "                          SECONDS of the game's clock after start-up and comes back, and \"away\" tells\n"
    "                          what the return paid; the local test ads answer by --ads (default reward), the\n"
    "                          test player takes every ad offer, and the summary counts ads; --frozen-board keeps\n"
    "                          the test player from touching the board or taking offers; --fault makes the\n"
    "                          embedded backend or social service (SERVICE backend|social) fail, stall, answer\n"
    "                          late or with garbage (KIND) on a call (CALL, * for any) COUNT times (default 1);\n"
    "                          --click and --drag press the pointer as in the window (points in the 720x1280\n"
    "                          picture, frames counted from 1 after start-up), so every window opens headless;\n"
    "                          --save-choice answers the two-saves window when start-up offers it (the save on\n"
    "                          this device holds less progress than the online one): keep this game, or take\n"
    "                          the online save; without it the choice is left for a later start; --autosave game\n"
    "                          saves every 30 s of play as the window does instead of every 30 s of real time",
    RunPlay};

} // namespace
