// The windowed game in a window nobody sees (SDL's offscreen driver, the software renderer at 720x1280): a busy
// round's frame with its drawing and presenting, and the start-up up to the first drawn world frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/board_weapons.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "combat/missile.h"
#include "config/config.h"
#include "core/game_host.h"
#include "core/game_life_cycle.h"
#include "core/loading_overlay.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "platform/object_pool.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/templates.h"
#include "progression/player.h"
#include "ui/settings_window.h"
#include "ui/window_manager.h"

namespace quorrel {
namespace {

constexpr int StartupFrameLimit = 1200;

// A save folder of its own, removed afterwards.
struct ScratchFolder {
    std::filesystem::path Path;
    explicit ScratchFolder(const std::string& name) {
        Path = std::filesystem::temp_directory_path() / ("quorrel-bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

GameOptions WindowOptions(const std::string& saveDir) {
    GameOptions options;
    options.SaveDir = saveDir;
    options.DataDir = FindDataDir("", nullptr);
    options.SimulatedClock = true;
    options.StartTime = 1750000000;
    options.Seed = 1;
    options.AdPlaySeconds = 0;
    return options;
}

// The window and a booted game drawn into it every frame, as the windowed game runs.
class WindowGame {
public:
    // Without `window` the same game runs headless, for its step's cost beside the window's.
    WindowGame(const std::string& saveDir, bool window = true) : host(WindowOptions(saveDir)), drawn(window) {
        FrontendOptions frontendOptions;
        frontendOptions.Hidden = true;
        frontendOptions.Sound = false;
        frontendOptions.ArtDir = FindDataDir("", nullptr) + "/art";
        if (drawn && !frontend.Open(frontendOptions, error))
            return;
        host.Boot();
        CreateLoadingOverlay();
        opened = true;
    }
    ~WindowGame() {
        if (opened)
            host.Quit();
    }

    bool Opened() const { return opened; }
    const SdlFrontend& Frontend() const { return frontend; }
    int64_t Frames() const { return host.Frames(); }
    const std::string& Error() const { return error; }

    // One frame of the windowed game: its step, the drawing (the window draws at the step's end of frame) and
    // the present, each timed.
    void Frame() {
        using Clock = std::chrono::steady_clock;
        auto begin = Clock::now();
        host.Step();
        auto stepped = Clock::now();
        if (!drawn)
            return void(StepSeconds += std::chrono::duration<double>(stepped - begin).count());
        frontend.DrawScene();
        auto painted = Clock::now();
        frontend.Present();
        auto presented = Clock::now();
        StepSeconds += std::chrono::duration<double>(stepped - begin).count();
        DrawSeconds += std::chrono::duration<double>(painted - stepped).count();
        PresentSeconds += std::chrono::duration<double>(presented - painted).count();
    }
    double StepSeconds = 0, DrawSeconds = 0, PresentSeconds = 0;
    // Frames until the first world is entered; false when start-up failed.
    bool RunStartup() {
        for (int i = 0; i < StartupFrameLimit; ++i) {
            Frame();
            if (GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
                lifeCycle && lifeCycle->SwitchesCompleted() > 0)
                return true;
        }
        error = "no world entered after " + std::to_string(StartupFrameLimit) + " frames";
        return false;
    }
    // The first world again as a returning player's, so no opening script runs.
    bool EnterAsReturningPlayer() {
        Player::GlobalData.TutorialCompleted = true;
        GameLifeCycle* lifeCycle = GameLifeCycle::Instance();
        int before = lifeCycle->SwitchesCompleted();
        lifeCycle->SwitchToWorld("world1", false);
        for (int i = 0; i < StartupFrameLimit && lifeCycle->SwitchesCompleted() == before; ++i)
            Frame();
        return lifeCycle->SwitchesCompleted() > before;
    }

private:
    SdlFrontend frontend;
    GameHost host;
    std::string error;
    bool drawn = true;
    bool opened = false;
};

// Keeps a round busy: `enemies` enemies crawling along the path that no shot kills, and `missiles` slow shots in
// flight towards them from the board's tiles.
class BusyRound {
public:
    BusyRound(size_t enemies, size_t missiles) : enemyCount(enemies), missileCount(missiles) {}

    void TopUp() {
        Enemies* spawner = Enemies::TryInstance();
        GameBoard* board = GameBoard::TryInstance();
        if (!spawner || !board || Config::Enemies.empty())
            return;
        while (spawner->ActiveEnemies.size() < enemyCount) {
            Enemy* enemy = spawner->SpawnEnemy(Config::Enemies[0], 1e30, 1);
            if (!enemy)
                break;
            // Spread along the first stretch of the path and slow, so the round neither ends nor bunches up.
            enemy->CurrentSpeed *= 0.02f + 0.3f * random.Value();
        }
        BoardWeapons* weapons = BoardWeapons::TryInstance();
        ObjectPool* pool = ObjectPool::TryInstance();
        if (!weapons || !pool || spawner->ActiveEnemies.empty() || board->GroundTiles.empty())
            return;
        for (int guard = 0; weapons->Missiles.size() < missileCount && guard < 1000; ++guard)
            if (!Launch(*pool, *board, *spawner))
                break;
    }

private:
    bool Launch(ObjectPool& pool, GameBoard& board, Enemies& spawner) {
        Node* carrier = Take(pool, "Combat/Missile");
        Missile* missile = carrier ? carrier->GetComponent<Missile>() : nullptr;
        if (!missile)
            return false;
        GroundTile* tile = board.GroundTiles[size_t(random.Range(0, int(board.GroundTiles.size())))];
        Enemy* target = spawner.ActiveEnemies[size_t(random.Range(0, int(spawner.ActiveEnemies.size())))];
        carrier->SetParent(board.GetNode(), true);
        carrier->SetPosition(tile->GetNode()->Position());
        carrier->SetActive(true);
        missile->Speed = 1 + 2 * random.Value();
        missile->Initialize(target, 0, false);
        if (Node* look = Take(pool, "Board/Missile")) {
            look->SetParent(carrier, false);
            look->SetLocalPositionAndRotation({}, Quaternion::Identity());
            look->SetActive(true);
            missile->Visual = look;
        }
        return true;
    }

    static Node* Take(ObjectPool& pool, const char* path) {
        const Template* found = Templates::Find(path);
        if (!found)
            return nullptr;
        if (!pool.Pools.contains(found))
            pool.PreparePool(found, 64);
        return pool.Get(found);
    }

    size_t enemyCount, missileCount;
    VxRandom random{7};
};

void BM_WindowFrameBusyRound(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ScratchFolder saves("window-frame");
    WindowGame game(saves.Path.string(), state.range(2) != 0);
    if (!game.Opened() || !game.RunStartup() || !game.EnterAsReturningPlayer()) {
        state.SkipWithError(("the windowed game did not start: " + game.Error()).c_str());
        return;
    }
    BusyRound round(size_t(state.range(0)), size_t(state.range(1)));
    // Warm up: pools and lists reach their working size.
    for (int i = 0; i < 120; ++i) {
        round.TopUp();
        game.Frame();
    }
    double enemiesSeen = 0, missilesSeen = 0;
    int64_t frames = 0;
    game.StepSeconds = game.DrawSeconds = game.PresentSeconds = 0;
    for (auto _ : state) {
        round.TopUp();
        game.Frame();
        enemiesSeen += double(Enemies::Instance()->ActiveEnemies.size());
        missilesSeen += double(BoardWeapons::TryInstance() ? BoardWeapons::TryInstance()->Missiles.size() : 0);
        ++frames;
    }
    double perFrame = 1000.0 / double(std::max<int64_t>(1, frames));
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["step_ms"] = game.StepSeconds * perFrame;
    state.counters["draw_ms"] = game.DrawSeconds * perFrame;
    state.counters["present_ms"] = game.PresentSeconds * perFrame;
    state.counters["enemies"] = enemiesSeen / double(std::max<int64_t>(1, frames));
    state.counters["missiles"] = missilesSeen / double(std::max<int64_t>(1, frames));
}
// Enemies, missiles, and 1 for the window or 0 for the same game headless.
BENCHMARK(BM_WindowFrameBusyRound)
    ->Args({100, 200, 1})
    ->Args({100, 200, 0})
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

// A still screen: the settings window open over the first world (the game pauses under it), nothing moving. The
// window steps the game every frame; what it draws and shows is what changed, here nothing.
void BM_WindowStillFrame(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ScratchFolder saves("window-still");
    WindowGame game(saves.Path.string());
    if (!game.Opened() || !game.RunStartup() || !game.EnterAsReturningPlayer()) {
        state.SkipWithError(("the windowed game did not start: " + game.Error()).c_str());
        return;
    }
    WindowManager* windows = WindowManager::TryInstance();
    Settings* settings = windows ? windows->TryGetWindow<Settings>() : nullptr;
    if (!settings || !windows->ShowWindow(settings)) {
        state.SkipWithError("no settings window to open");
        return;
    }
    for (int i = 0; i < 120; ++i)
        game.Frame();
    SdlFrontend::FrameCounts before = game.Frontend().Counts();
    int64_t frames = 0;
    game.StepSeconds = game.DrawSeconds = game.PresentSeconds = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    SdlFrontend::FrameCounts after = game.Frontend().Counts();
    double perFrame = 1000.0 / double(std::max<int64_t>(1, frames));
    state.counters["step_ms"] = game.StepSeconds * perFrame;
    state.counters["draw_ms"] = game.DrawSeconds * perFrame;
    state.counters["present_ms"] = game.PresentSeconds * perFrame;
    state.counters["drawn_frames"] = double(after.Drawn - before.Drawn) / double(std::max<int64_t>(1, frames));
    // The share of one core the window would take at 60 frames a second.
    state.counters["core_at_60fps"] =
        (game.StepSeconds + game.DrawSeconds + game.PresentSeconds) * 60.0 / double(std::max<int64_t>(1, frames));
}
BENCHMARK(BM_WindowStillFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Opening the window, booting the game and running start-up until the first world's frame is drawn and shown.
// The time stops there; closing the game (which saves) is not counted.
void BM_WindowStartupToFirstWorldFrame(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int64_t startupFrames = 0, runs = 0;
    for (auto _ : state) {
        ScratchFolder saves("window-startup");
        auto begin = std::chrono::steady_clock::now();
        auto game = std::make_unique<WindowGame>(saves.Path.string());
        if (!game->Opened() || !game->RunStartup()) {
            state.SkipWithError(("the windowed game did not start: " + game->Error()).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        startupFrames += game->Frames();
        ++runs;
    }
    state.counters["frames"] = double(startupFrames) / double(std::max<int64_t>(1, runs));
}
BENCHMARK(BM_WindowStartupToFirstWorldFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace quorrel
