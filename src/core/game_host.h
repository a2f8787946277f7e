#pragma once
// Everything a running game needs around its scenes: the engine, the services, the device's stores and the
// clocks. The windowed app and the headless tools both start the game through here, so they run the same game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/game_settings.h"
#include "core/autosave.h"
#include "platform/services/local_ads.h"
#include "sim/autoplayer.h"

namespace quorrel {

class Engine;
class GameLifeCycle;
class ManualClock;
class HttpBackend;

struct GameOptions {
    std::string DataDir;     // packaged content; empty: the build's data folder
    std::string SaveDir;     // the device's stores and the local backend; empty: ./saves
    std::string BackendFile; // a local backend file shared with another save folder (a second device)
    // The online backend over HTTP at this address instead of the embedded one (see ResolveBackendUrl).
    std::string BackendUrl;
    double BackendTimeoutSeconds = 20;
    // Seconds of the game's clock any backend call may go unanswered before the game gives up on it.
    double BackendCallBoundSeconds = 30;
    uint64_t Seed = 1;
    bool Offline = false; // every outside service fails: plays fully offline
    // The wall clock advances with the frames instead of reading the device clock, starting at StartTime
    // (seconds since 1970 UTC; 0: the device's now). Headless runs use it, so they are fast and repeatable.
    bool SimulatedClock = false;
    double StartTime = 0;
    double AdPlaySeconds = 3;
    // The autoplayer of every world scene; switched off unless asked for.
    AutoplayerSettings Autoplayer;
    // Settings changed on top of whatever sheet or answer start-up loads (what-if runs).
    std::vector<GameSettings::Override> SettingOverrides;
    // How the local test ads answer: by a rule headless, by the person at the overlay in the window.
    LocalAdAnswer AdAnswer = LocalAdAnswer::Reward;
    // Faults the embedded services show, as given on the command line ("backend:UpdateUserData:fail:3").
    std::vector<std::string> Faults;
    // When the game saves on its own: after 30 s of play (the window), or of real time and at the end (runs
    // faster than real time, which would otherwise write hundreds of durable saves).
    AutosaveRule Autosave = AutosaveRule::PlayTime;
    // Someone sees the frames (the window, screenshots). Headless runs switch it off and skip the work that only
    // changes looks; they play the same.
    bool Presented = true;
};

class GameHost {
public:
    explicit GameHost(GameOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Installs stores, services and scenes and loads the start-up scene; the first frames then run start-up.
    // Throws std::logic_error, touching nothing, while another engine exists (one game per process).
    void Boot();
    // One frame at the fixed step 1/TargetFrameRate.
    void Step();
    void Step(float unscaledDt);
    // Steps until `done` holds (checked before each frame) or maxFrames ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);
    // Steps until the first world has been entered or start-up failed; false (with the reason) when it failed.
    bool RunStartup(int64_t maxFrames, std::string* error = nullptr);
    // The app quits: every object hears it, and the game saves.
    void Quit();

    Engine& GetEngine();
    GameLifeCycle* LifeCycle() const;
    const GameOptions& Options() const { return options; }
    int64_t Frames() const { return frames; }
    // A summary of the running game: world, round, money, gems, level, frames.
    nlohmann::json Status() const;

private:
    GameOptions options;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<HttpBackend> httpBackend;
    int64_t frames = 0;
    bool quit = false;
    bool booted = false;
};

// The address a --backend option names: "title" for the build's hosted backend (BackendUrl of data/build.json
// with the title id filled in), else the address itself. Empty, with the reason in `error`, when it may not be
// used (plain http to another machine, a malformed address).
std::string ResolveBackendUrl(const std::string& given, const std::string& dataDir, std::string& error);

// The data folder of this build: the --data-dir given, else next to the executable, else the source tree's.
std::string FindDataDir(const std::string& given, const char* argv0);

} // namespace quorrel
