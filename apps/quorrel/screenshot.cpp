// `quorrel screenshot`: runs the game in a window nobody sees for a number of frames, with pointer input from the
// command line, and writes the last frame as a PNG.
#include "screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

// The command-line tool's flag reader, so both programs read flags alike.
#include "../quorrel-cli/cli_args.h"
#include "core/game_host.h"
#include "core/loading_overlay.h"
#include "foundation/log_stream.h"
#include "foundation/vector_types.h"
#include "platform/pointer_script.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/services/service_fault.h"
#include "progression/player.h"

namespace {

// The wall clock starts here unless told otherwise, so the same command draws the same picture.
constexpr int64_t DefaultStartTime = 1750000000;

// Reads and checks the flags first, so a wrong call ends before a window or a game exists. Then it
// opens the hidden frontend, runs the game for the asked frames and writes the picture. A wrong
// flag leaves as std::invalid_argument, which RunScreenshot turns into 2; a frontend or PNG
// failure returns 1 from here.
int Screenshot(const std::vector<std::string>& argv) {
    using namespace quorrel;
    cli::Args args(argv);
    int64_t frames = args.Integer("--frames", 120);
    std::string out = args.Value("--out");
    std::string saveDir = args.Value("--save-dir");
    std::string dataDir = args.Value("--data-dir");
    uint64_t seed = uint64_t(args.Integer("--seed", 1));
    int64_t startTime = args.Integer("--start-time", DefaultStartTime);
    bool verbose = args.Flag("--verbose");
    bool autoplay = args.Flag("--autoplay");
    std::vector<std::string> clicks = args.Values("--click");
    std::vector<std::string> drags = args.Values("--drag");
    std::string adRule = args.Value("--ads", "reward");
    std::vector<std::string> faults = args.Values("--fault");
    args.Rest();
    // ParseFaultRule answers with an empty string for a good rule and a message for a bad one. The
    // parsed rule is dropped, since the game gets the texts themselves through options.Faults.
    for (const std::string& fault : faults)
        if (FaultRule rule; !ParseFaultRule(fault, rule).empty())
            throw std::invalid_argument("--fault " + fault + ": " + ParseFaultRule(fault, rule));
    LocalAdAnswer adAnswer;
    if (!ParseLocalAdAnswer(adRule, adAnswer))
        throw std::invalid_argument("--ads needs reward, none, abandon, late or viewer, got '" + adRule + "'");
    if (out.empty())
        throw std::invalid_argument("--out FILE.png is needed");
    // With 0 frames the loop below would never step the game, and there would be no last frame to
    // write.
    if (frames < 1)
        throw std::invalid_argument("--frames must be at least 1");

    PointerScript script;
    for (const std::string& click : clicks)
        script.AddClick(click);
    for (const std::string& drag : drags)
        script.AddDrag(drag);

    namespace fs = std::filesystem;
    // Remembers whether the folder is this run's own, because only then may it be deleted at the
    // end; a folder given with --save-dir is kept.
    bool ownSaveDir = saveDir.empty();
    if (ownSaveDir) {
        // The random number in the name keeps runs at the same time out of each other's saves.
        std::random_device entropy;
        saveDir = (fs::temp_directory_path() / ("quorrel-screenshot-" + std::to_string(entropy()))).string();
    }
    // The last argument 0 keeps a driver the caller has already set in the environment. It has to
    // be set before the frontend opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    LogStream::Get().SetEcho(verbose, false);
    SdlFrontend frontend;
    FrontendOptions frontendOptions;
    frontendOptions.Hidden = true;
    frontendOptions.Sound = false;
    frontendOptions.ArtDir = FindDataDir(dataDir, nullptr) + "/art";
    std::string error;
    if (!frontend.Open(frontendOptions, error)) {
        std::fprintf(stderr, "quorrel screenshot: %s\n", error.c_str());
        return 1;
    }

    GameOptions options;
    options.Seed = seed;
    options.SaveDir = saveDir;
    options.DataDir = FindDataDir(dataDir, nullptr);
    options.SimulatedClock = true;
    options.StartTime = double(startTime);
    options.Autoplayer.SwitchedOn = autoplay;
    options.AdAnswer = adAnswer;
    options.Faults = faults;
    // A test ad waiting for its viewer shows a countdown worth seeing.
    options.AdPlaySeconds = adAnswer == LocalAdAnswer::Viewer ? 5 : 0;
    nlohmann::json status;
    {
        // The inner block destroys the host before its save folder is removed, while the frontend
        // and status live on outside it.
        GameHost host(options);
        host.Boot();
        CreateLoadingOverlay();
        // Counts from 1 like the @FRAME of clicks and drags, and feeds the pointer before the step
        // that should see it. With --frames 120 a click at @120 still reaches the last step, one
        // at @121 is never fed.
        for (int64_t frame = 1; frame <= frames; ++frame) {
            script.Feed(frame);
            host.Step();
        }
        // Drawn before Quit, so the picture shows the game still running; Capture takes it from
        // the frontend afterwards.
        frontend.DrawScene();
        status = host.Status();
        status["tutorial_completed"] = Player::GlobalData.TutorialCompleted;
        host.Quit();
    }
    RgbaImage image = frontend.Capture();
    if (ownSaveDir) {
        // The error_code form does not throw, so a folder that cannot be removed does not cost the
        // picture.
        std::error_code ignored;
        fs::remove_all(saveDir, ignored);
    }
    if (!WritePng(out, image, error)) {
        std::fprintf(stderr, "quorrel screenshot: %s\n", error.c_str());
        return 1;
    }
    // The status goes to stdout as a single line of JSON, and only after the PNG is written;
    // errors go to stderr, so a script can parse stdout alone.
    status["out"] = out;
    std::printf("%s\n", status.dump().c_str());
    return 0;
}

} // namespace

namespace quorrel {

const char* ScreenshotUsage() {
    return "quorrel screenshot --frames N --out FILE.png [--save-dir DIR] [--data-dir DIR] [--seed S]\n"
           "                   [--start-time T] [--click X,Y@FRAME]... [--drag X1,Y1,X2,Y2@FRAME]... [--ads RULE]\n"
           "                   [--verbose] [--autoplay] [--fault RULE]...\n"
           "  runs the game offscreen with scripted pointer input and writes the last frame as a PNG (points in\n"
           "  the 720x1280 picture, frames counted from 1); test ads answer by RULE (reward, none, abandon, late;\n"
           "  viewer: the overlay waits for clicks)\n";
}

// std::invalid_argument is itself a std::exception, so its handler has to come first. For example,
// --frames 0 prints the message with the usage and returns 2, while another exception prints only
// its message and returns 1.
int RunScreenshot(const std::vector<std::string>& args) {
    try {
        return Screenshot(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "quorrel screenshot: %s\n\n%s", e.what(), ScreenshotUsage());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorrel screenshot: %s\n", e.what());
        return 1;
    }
}

} // namespace quorrel
