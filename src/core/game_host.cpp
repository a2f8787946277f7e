/*
 * Sets up the process-wide state that one running game needs, steps its engine frame by frame and
 * takes it all down again. Boot installs the clock, stores and services first, then creates the
 * engine and loads the start-up scene, whose lifecycle controller carries on from there. Step
 * moves the simulated clock and the engine together, and RunUntil and RunStartup are loops over
 * it. Quit saves and flushes while the engine still exists; the destructor then frees the engine
 * before the objects its scenes point to. Much of the state is static, so a single host may be
 * booted at a time.
 */
#include "core/game_host.h"

#include <filesystem>
#include <stdexcept>

#include "ads/ad_counters.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "config/config.h"
#include "config/game_settings_loader.h"
#include "core/debug_to_file.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_life_cycle.h"
#include "core/headless_stamps.h"
#include "core/process_state.h"
#include "core/world_scene.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/board_outlet.h"
#include "outlets/call_trace.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "persistence/leaderboard.h"
#include "persistence/player_login.h"
#include "persistence/player_save.h"
#include "persistence/save_compatibility.h"
#include "persistence/save_settings.h"
#include "persistence/vx_social.h"
#include "platform/app.h"
#include "platform/device_info.h"
#include "platform/device_links.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/key_value_store.h"
#include "platform/object_pool.h"
#include "platform/presentation.h"
#include "platform/remote_log.h"
#include "platform/scene.h"
#include "platform/services/build_config.h"
#include "platform/services/http_backend.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"
#include "platform/services/service_fault.h"
#include "platform/services/services.h"
#include "platform/services/time_bounded_backend.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"
#include "tutorial/lead_tutorial.h"

namespace fs = std::filesystem;

namespace quorrel {

namespace {

// The faults given from outside, on the embedded services they name. A rule that does not parse was refused
// when the options were read; one here is logged, never silently dropped.
void InjectFaults(LocalServices& services, const GameOptions& options) {
    for (const std::string& text : options.Faults) {
        FaultRule rule;
        if (std::string error = ParseFaultRule(text, rule); !error.empty()) {
            Vx::LogError("Fault not injected: %", error);
            continue;
        }
        // With a backend address given, Boot later replaces the embedded backend in the service
        // set. The rule is still placed on the embedded one, and this warning tells the user that
        // the remote one is not affected.
        if (rule.Service == "backend" && !options.BackendUrl.empty())
            Vx::LogWarning("Fault % applies to the embedded backend, not to %", text, options.BackendUrl);
        // Any service name other than "backend" lands on the social service, so a further name
        // accepted by ParseFaultRule needs its own branch here.
        if (rule.Service == "backend")
            services.Backend->InjectFault(rule.Fault);
        else
            services.Social->InjectFault(rule.Fault);
        Vx::LogWarning("Injected fault %", text);
    }
}

constexpr const char* StartupSceneName = "Startup";

// Everything that outlives world switches.
struct StartupObjects {
    // GameLifeCycle keeps a raw pointer to this loader, so it has to live longer than the start-up
    // scene.
    GameSettingsLoader Settings;
};
// Created in Boot before the start-up scene is loaded, because BuildStartupScene dereferences it,
// and deleted in ~GameHost once the engine is gone.
StartupObjects* startupObjects = nullptr;

// Puts the long-lived controllers on one node. GameLifeCycle::Start marks that node as not
// destroyed on load, so they stay through world switches together.
void BuildStartupScene(Scene& scene, const GameOptions& options) {
    Node* root = scene.CreateNode("GameLifeCycle");
    root->AddComponent<App>();
    root->AddComponent<FramerateSet>();
    root->AddComponent<GamePause>();
    auto* sdks = root->AddComponent<SdkInit>();
    root->AddComponent<VxSocial>();
    root->AddComponent<PlayerLogin>();
    root->AddComponent<Leaderboard>();
    auto* logging = root->AddComponent<VxLogging>();
    root->AddComponent<DebugToFile>();
    auto* lifeCycle = root->AddComponent<GameLifeCycle>();
    // GameInit reads both fields and uses the loader without a null check, so they must be set
    // before the controller starts.
    lifeCycle->DataDir = options.DataDir;
    lifeCycle->SettingsLoader = &startupObjects->Settings;

    BuildConfig build;
    std::string error;
    if (LoadBuildConfig(BuildConfigFile(options.DataDir), build, error)) {
        sdks->BundleId = build.BundleId;
        sdks->AppsFlyerDeveloperKey = build.AppsFlyerDeveloperKey;
        sdks->AppleAppID = build.AppleAppID;
        sdks->IronSourceAndroidID = build.IronSourceAndroidID;
        sdks->IronSourceIosID = build.IronSourceIosID;
        DeviceLinks::SetAddresses({build.SupportEmail, build.PrivacyPolicyUrl, build.StoreUrl, build.BundleId});
        logging->CollectorToken = build.LogCollectorToken;
        // A title id the backend already has wins over the one in the build file.
        if (Services::Backend().TitleId().empty())
            Services::Backend().SetTitleId(build.TitleId);
    } else {
        Vx::LogError("Could not read the build configuration: %", error);
    }
}

} // namespace

std::string ResolveBackendUrl(const std::string& given, const std::string& dataDir, std::string& error) {
    std::string url = given;
    if (given == "title") {
        BuildConfig build;
        if (!LoadBuildConfig(BuildConfigFile(dataDir), build, error))
            return "";
        url = build.BackendUrl;
        // 9 is the length of "{TitleId}". With the title id "AB12" those nine characters become
        // "AB12"; only the first occurrence is replaced.
        if (size_t at = url.find("{TitleId}"); at != std::string::npos)
            url.replace(at, 9, build.TitleId);
    }
    // On success this also clears whatever text the caller had in `error`.
    error = HttpBackend::CheckBaseUrl(url);
    if (!error.empty()) {
        error = "--backend " + url + ": " + error;
        return "";
    }
    return url;
}

// A given folder is returned unchecked. Otherwise a candidate counts only if it holds
// settings.csv: for /opt/q/bin/game these are /opt/q/bin/data, /opt/q/data and
// /opt/q/share/quorrel, in that order. File system errors go into `ec`, so an odd argv0 leads to
// the default instead of an exception.
std::string FindDataDir(const std::string& given, const char* argv0) {
    if (!given.empty())
        return given;
    std::error_code ec;
    if (argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
        for (fs::path candidate : {exe / "data", exe.parent_path() / "data", exe.parent_path() / "share/quorrel"})
            if (fs::is_regular_file(candidate / "settings.csv", ec))
                return candidate.string();
    }
    return QUORREL_DEFAULT_DATA_DIR;
}

// Fills in the default folders here, so that Boot and readers of Options() see the paths really
// used.
GameHost::GameHost(GameOptions o) : options(std::move(o)) {
    if (options.DataDir.empty())
        options.DataDir = QUORREL_DEFAULT_DATA_DIR;
    if (options.SaveDir.empty())
        options.SaveDir = "saves";
}

GameHost::~GameHost() {
    // A host that never booted, or whose Boot was refused, installed nothing: what runs belongs to another game.
    if (!booted)
        return;
    // The engine goes first because its start-up scene points into startupObjects; the static
    // state is reset after both.
    engine.reset();
    delete startupObjects;
    startupObjects = nullptr;
    ResetProcessState();
}

void GameHost::Boot() {
    // Checked before anything is installed: a refused second game must leave the running one as it was.
    if (booted || Engine::TryCurrent())
        throw std::logic_error("Only one Engine may exist at a time");
    // Set before the first step that can throw, such as creating the save folder, so the
    // destructor also cleans up a Boot that stopped half-way.
    booted = true;
    fs::create_directories(options.SaveDir);
    if (options.SimulatedClock) {
        // `clock` is non-null only in simulated runs; Step and Quit use that as their test for the
        // mode.
        clock =
            std::make_shared<ManualClock>(options.StartTime > 0 ? options.StartTime : SystemClock().UtcSecondsNow());
        VxTime::SetClock(clock);
    }
    VxRandom::Game().Seed(options.Seed);
    Autosave::Use(options.Autosave);
    Presentation::SetShown(options.Presented);
    Autoplayer::SceneData = options.Autoplayer;
    GameSettings::SetOverrides(options.SettingOverrides);
    AdCounters::Reset();
    // A new app run has no event chapter half-way through.
    LeadTutorial::InTheMiddleOfEventTutorial = false;

    KeyValueStore::SetCurrent(MakeFileKeyValueStore(options.SaveDir));
    DeviceInfo::Initialize(options.SaveDir);
    DeviceLinks::SetOutboxFolder(options.SaveDir);

    if (options.Offline) {
        Services::Install(MakeOfflineServices());
    } else {
        LocalServicesOptions local;
        local.SaveFolder = options.SaveDir;
        local.DataFolder = options.DataDir;
        local.BackendFile = options.BackendFile;
        local.AdPlaySeconds = options.AdPlaySeconds;
        local.AdAnswer = options.AdAnswer;
        LocalServices services = MakeLocalServices(local);
        InjectFaults(services, options);
        // The script handler captures its own copy of the path, so it does not depend on this
        // host's options staying alive.
        std::string dataDir = options.DataDir;
        services.Backend->RegisterCloudScript(GameSettingsLoader::FunctionName, [dataDir](const CloudScriptCall&) {
            CloudScriptResult result;
            result.FunctionResult = BuildPackagedGameConfigAnswer(dataDir);
            return result;
        });
        ServiceSet set = services.AsSet();
        // Only the backend is exchanged; the other services of the set stay the embedded ones.
        // httpBackend keeps the concrete type, since the wrapper below hides it and the frame hook
        // needs WaitForAnswers.
        if (!options.BackendUrl.empty()) {
            HttpBackendOptions http;
            http.BaseUrl = options.BackendUrl;
            http.TimeoutSeconds = options.BackendTimeoutSeconds;
            httpBackend = std::make_shared<HttpBackend>(http);
            set.Backend = httpBackend;
        }
        // Every call the game makes ends: a peer that stalls gets an error after the bound, on the game's clock.
        set.Backend =
            BoundInTime(set.Backend, options.BackendCallBoundSeconds, [] { return Time::RealtimeSinceStartup(); });
        Services::Install(std::move(set));
    }
    BuildConfig build;
    std::string buildError;
    if (LoadBuildConfig(BuildConfigFile(options.DataDir), build, buildError))
        SaveSettings::SetCurrent(SaveSettings::FromBuild(build));
    else
        Vx::LogError("Could not read the build configuration: %", buildError);
    PlayerSave::SetCurrent(std::make_shared<PlayerSave>());

    // These tables and records are static, so they are emptied before any scene can read what an
    // earlier game left.
    Config::ResetTables();
    Player::Reset();
    engine = std::make_unique<Engine>();
    // A headless clock moves with the frames, far faster than a network answers: such runs wait each frame for
    // what the HTTP backend was asked, so the run plays as if the network were instant and stays repeatable.
    std::shared_ptr<HttpBackend> waitForNetwork = options.SimulatedClock ? httpBackend : nullptr;
    // Waiting comes before Pump, so answers that arrive during the wait can be handed out in the
    // same frame. With the real clock the pointer is null and the frame does not block.
    engine->AddFrameHook(FramePhase::PreFrame, [waitForNetwork] {
        if (waitForNetwork)
            waitForNetwork->WaitForAnswers();
        Services::Pump();
    });
    InstallUiHooks(*engine);

    startupObjects = new StartupObjects();
    // The builder holds a copy of the options because it runs whenever the scene is loaded,
    // independent of this object.
    GameOptions captured = options;
    SceneManager::RegisterScene(StartupSceneName, [captured](Scene& scene) { BuildStartupScene(scene, captured); });
    SceneManager::RegisterScene(GameLifeCycle::WorldSceneName, [](Scene& scene) { BuildWorldScene(scene); });
    InstallWorldSystems(options.DataDir);
    // Comes last: the components of this scene use the services, stores and static records
    // installed above.
    SceneManager::LoadSceneAdditive(StartupSceneName);
}

void GameHost::Step() {
    // With a target rate of 60 each frame lasts 1/60 s, about 16.7 ms, however long it really
    // took.
    Step(1.0f / float(Time::TargetFrameRate()));
}

void GameHost::Step(float unscaledDt) {
    // The clock moves before the engine, so code in this frame already reads the new time.
    if (clock)
        clock->Advance(unscaledDt);
    engine->Step(unscaledDt);
    ++frames;
}

bool GameHost::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        Step();
    }
    // Checks once more, so a condition met by the very last frame still counts; with maxFrames 0
    // this is the only check.
    return done();
}

// Stops on success, on a fatal error or at the frame limit. RunUntil returns true for a fatal
// error too, so the text in FatalError decides before `ok` does. `error` is written on success as
// well, as an empty string.
bool GameHost::RunStartup(int64_t maxFrames, std::string* error) {
    bool ok = RunUntil(
        [this] {
            auto* lifeCycle = LifeCycle();
            return lifeCycle && (lifeCycle->StartedUp() || !lifeCycle->FatalError.empty());
        },
        maxFrames);
    auto* lifeCycle = LifeCycle();
    std::string why;
    if (!lifeCycle)
        why = "the start-up scene has no lifecycle controller";
    else if (!lifeCycle->FatalError.empty())
        why = lifeCycle->FatalError;
    else if (!ok)
        why = "start-up did not finish in " + std::to_string(maxFrames) + " frames (stuck at \"" +
              lifeCycle->LoadingText + "\")";
    if (error)
        *error = why;
    return why.empty();
}

void GameHost::Quit() {
    // A second call, or one before Boot, does nothing.
    if (quit || !engine)
        return;
    quit = true;
    // Saves while the world's objects still exist, before they hear of the quit. A world whose
    // Game is not initialized yet is not saved.
    if (Game* game = Game::TryInstance(); game && game->initted)
        game->DoGlobalSave();
    engine->NotifyApplicationQuit();
    // A simulated run that began at the device's time has run ahead of it: ten hours played in one
    // minute leave stamps almost ten hours in the future. They are brought back to the real time,
    // but a run with a chosen StartTime keeps its own.
    if (clock && options.StartTime <= 0)
        BringSaveStampsBack(SystemClock().UtcSecondsNow());
    // Flushed last, so that what the steps above wrote to the store is included.
    KeyValueStore::Current().Flush();
}

Engine& GameHost::GetEngine() {
    // The engine is null until Boot has run, so call this only afterwards.
    return *engine;
}

GameLifeCycle* GameHost::LifeCycle() const {
    return GameLifeCycle::TryInstance();
}

nlohmann::json GameHost::Status() const {
    nlohmann::json status;
    Game* game = Game::TryInstance();
    status["world"] = game && game->CurrentWorld ? game->CurrentWorld->Id : "";
    status["round"] = int(Player::WorldData->RoundNumber);
    status["money"] = double(Player::ActiveCurrency().Amount);
    status["gems"] = int(Player::GlobalData.GemCount);
    status["level"] = int(Player::GlobalData.Level);
    status["frames"] = frames;
    // The board's keys are left out while no board exists, so a reader of the summary must allow
    // for their absence.
    if (GameBoard* board = GameBoard::TryInstance()) {
        int mergers = 0, highest = 0;
        for (GroundTile* tile : board->GroundTiles)
            if (tile->HasOccupant())
                ++mergers;
        // Levels as the screen shows them, from 1; 0 with no turret on the board.
        if (!board->Mergers.empty())
            highest = int(board->CurrentHighestMerger) + 1;
        status["tiles"] = board->GroundTiles.size();
        status["occupied_tiles"] = mergers;
        status["highest_merger"] = highest;
    }
    return status;
}

} // namespace quorrel
