// The windowed game: a portrait window, the mouse (or touch) as the player's finger, sound when there is a
// device, saves in the player's data folder. Closing the window saves and quits.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/game_host.h"
#include "core/loading_overlay.h"
#include "foundation/log_stream.h"
#include "platform/device_links.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/services/service_fault.h"
#include "screenshot.h"

namespace {

// An environment variable that is set but empty counts as unset. XDG_DATA_HOME wins over HOME;
// with HOME=/home/player alone the result is /home/player/.local/share/quorrel.
std::string DefaultSaveDir() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "quorrel").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "quorrel").string();
    // With neither variable the folder is relative, so it depends on where the game was started.
    return "saves";
}

void Usage() {
    // The two %s take the default folder and the screenshot help, in that order; the arguments at
    // the end must follow any change to the text.
    std::printf("usage: quorrel [--save-dir DIR] [--data-dir DIR] [--backend URL] [--no-sound] [--verbose]\n"
                "              [--autoplay] [--fault SERVICE:CALL:KIND[:COUNT]]...\n"
                "  --save-dir DIR   where the game keeps its saves (default: %s)\n"
                "  --data-dir DIR   packaged content to play with\n"
                "  --backend URL    the online backend over HTTP (http://127.0.0.1:PORT for quorrel-server, or\n"
                "                   \"title\" for the build's hosted backend); the embedded one otherwise\n"
                "  --autoplay       the autoplayer plays the world on its own (for balancing; meant for a save\n"
                "                   past the opening tutorial)\n"
                "  --fault F        the embedded backend or social service (backend|social) fails, stalls,\n"
                "                   answers late or with garbage (fail|stall|late|garbage) on a call (* any)\n"
                "                   COUNT times (default 1)\n"
                "\n"
                "%s",
                DefaultSaveDir().c_str(), quorrel::ScreenshotUsage());
}

} // namespace

// Exit codes: 2 for bad arguments or a bad save folder, 1 when the window or the game cannot
// start, 0 after a normal run or --help.
int main(int argc, char** argv) {
    using namespace quorrel;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised as the first argument alone; the rest of the line then belongs to the screenshot
    // tool and skips the options below.
    if (!args.empty() && args[0] == "screenshot")
        return RunScreenshot({args.begin() + 1, args.end()});
    GameOptions options;
    options.SaveDir = DefaultSaveDir();
    std::string dataDir;
    std::string backend;
    FrontendOptions frontendOptions;
    bool verbose = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. In "--save-dir X --verbose" the loop goes on at --verbose. At the
        // end of the line it exits with 2.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "quorrel: %s needs a value\n", name);
                std::exit(2);
            }
            return args[++i];
        };
        if (a == "--save-dir")
            options.SaveDir = value("--save-dir");
        else if (a == "--data-dir")
            dataDir = value("--data-dir");
        else if (a == "--backend")
            backend = value("--backend");
        else if (a == "--fault") {
            const std::string fault = value("--fault");
            // Parsed here just to report a mistake at once; what goes into the options is the
            // original text, not this rule.
            FaultRule rule;
            if (std::string error = ParseFaultRule(fault, rule); !error.empty()) {
                std::fprintf(stderr, "quorrel: %s\n", error.c_str());
                return 2;
            }
            options.Faults.push_back(fault);
        } else if (a == "--no-sound")
            frontendOptions.Sound = false;
        else if (a == "--verbose")
            verbose = true;
        else if (a == "--autoplay")
            options.Autoplayer.SwitchedOn = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "quorrel: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    // Comes after the loop because --data-dir may stand anywhere on the line, and before the art
    // folder and the backend address, which both build on the result.
    options.DataDir = FindDataDir(dataDir, argv[0]);
    frontendOptions.ArtDir = options.DataDir + "/art";
    // Without a backend argument BackendUrl stays as GameOptions sets it. When one was given, an
    // empty result means failure, with the reason in error.
    if (!backend.empty()) {
        std::string error;
        options.BackendUrl = ResolveBackendUrl(backend, options.DataDir, error);
        if (options.BackendUrl.empty()) {
            std::fprintf(stderr, "quorrel: %s\n", error.c_str());
            return 2;
        }
    }
    // The person at the window watches, finishes or abandons each test ad on its overlay.
    options.AdAnswer = LocalAdAnswer::Viewer;
    LogStream::Get().SetEcho(verbose, false);

    // A save folder that cannot be one is refused before any window opens, as the headless tool does.
    {
        // The error_code forms report file system trouble without throwing. A folder that does not
        // exist yet passes this check.
        std::error_code ec;
        if (std::filesystem::exists(options.SaveDir, ec) && !std::filesystem::is_directory(options.SaveDir, ec)) {
            std::fprintf(stderr, "quorrel: --save-dir %s is not a folder\n", options.SaveDir.c_str());
            return 2;
        }
    }

    // Mail and web links open with the desktop's opener; it outlives the game that uses it.
    DesktopLinkOpener linkOpener;
    // Declared before the host, so on leaving main the host is destroyed first and the frontend it
    // was attached to afterwards.
    SdlFrontend frontend;
    std::string error;
    if (!frontend.Open(frontendOptions, error)) {
        std::fprintf(stderr, "quorrel: %s\n", error.c_str());
        return 1;
    }
    GameHost host(options);
    try {
        host.Boot();
    } catch (const std::exception& e) {
        // A failed start returns before the frontend is attached, so neither Quit nor Detach is
        // called.
        std::fprintf(stderr, "quorrel: could not start: %s\n", e.what());
        return 1;
    }
    DeviceLinks::SetOpener(&linkOpener);
    frontend.Attach(host.GetEngine());
    CreateLoadingOverlay();

    using Clock = std::chrono::steady_clock;
    // Taken after booting, so the loading time does not count towards the first step.
    auto last = Clock::now();
    while (frontend.PumpEvents()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A step is held to 0.1 s at most: after a stall of 2.5 s the game moves on by 0.1 s
        // instead of one huge jump.
        host.Step(std::min(std::max(dt, 0.0f), 0.1f));
        frontend.Present();
        // Read anew on each pass, so a changed target takes effect at once; the floor of 1
        // prevents a division by zero. At 60 a frame lasts about 16.7 ms, so 5 ms of work leaves
        // about 11.7 ms to sleep.
        auto frame = std::chrono::duration<double>(1.0 / std::max(1, Time::TargetFrameRate()));
        auto spent = Clock::now() - now;
        if (spent < frame)
            std::this_thread::sleep_for(frame - spent);
    }
    // The game quits while the frontend is still attached to its engine; detaching comes last.
    host.Quit();
    frontend.Detach();
    return 0;
}
