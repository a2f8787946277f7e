// The real game as the command-line tool plays it: booted, started up and played headless by the test player
// from a fresh save, interface included; steady rounds with a fixed number of enemies alive on a mid-game board;
// and the floor, the bare arithmetic of one attack tick, so the ratio of the game to its floor is printed.
// Each reports game seconds per second of CPU time (game_s_per_s).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "cli_args.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "config/config.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "headless_game.h"
#include "progression/player.h"

namespace quorrel::bench {
namespace {

namespace fs = std::filesystem;

// Measured by the floor benchmark of this run, for the ratio the others print.
double floorGameSecondsPerSecond = 0;

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The heap the program holds in use now (not what the allocator keeps free for later).
double HeapInUseMegabytes() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

fs::path FreshSaveFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / ("quorrel_bench_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

// The flags of `quorrel-cli play --headless --test-player`, read the way the tool reads them.
cli::HeadlessSetup CliSetup(const fs::path& saves, bool frozenBoard) {
    std::vector<std::string> flags = {"--test-player", "--seed", "1", "--save-dir", saves.string()};
    if (frozenBoard)
        flags.push_back("--frozen-board");
    cli::Args args(flags);
    return cli::ReadGameFlags(args);
}

void ReportRate(benchmark::State& state, double gameSeconds) {
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void ReportFloorRatio(benchmark::State& state, double gameSeconds, double cpuSeconds) {
    if (floorGameSecondsPerSecond > 0 && cpuSeconds > 0)
        state.counters["x_floor"] = floorGameSecondsPerSecond / (gameSeconds / cpuSeconds);
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The floor: twenty turrets each scanning thirty enemies for the nearest in range, the enemies stepping along a
// line, and the shots flying to their targets, at 60 ticks a second. Nothing else of the game.
struct FloorWorld {
    struct Foe {
        float x, z, health;
    };
    struct Shot {
        float x, z;
        int target;
        float damage;
    };
    std::vector<Foe> foes;
    std::vector<std::pair<float, float>> turrets;
    std::vector<float> cooldowns;
    std::vector<Shot> shots;

    FloorWorld() {
        for (int i = 0; i < 20; ++i)
            turrets.push_back({float(i % 5), float(i / 5)});
        cooldowns.assign(turrets.size(), 0);
        for (int i = 0; i < 30; ++i)
            foes.push_back({-10.0f + float(i) * 0.7f, 2.0f, 1e9f});
    }

    void Tick(float dt) {
        for (Foe& foe : foes) {
            foe.x += 0.8f * dt;
            if (foe.x > 10)
                foe.x = -10;
        }
        for (size_t t = 0; t < turrets.size(); ++t) {
            cooldowns[t] -= dt;
            // Every turret scans every enemy every tick, as the game's targeting does.
            int best = -1;
            float bestDistance = 4.0f * 4.0f;
            for (size_t f = 0; f < foes.size(); ++f) {
                const float dx = foes[f].x - turrets[t].first, dz = foes[f].z - turrets[t].second;
                const float d = dx * dx + dz * dz;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = int(f);
                }
            }
            if (best >= 0 && cooldowns[t] <= 0) {
                shots.push_back({turrets[t].first, turrets[t].second, best, 1});
                cooldowns[t] = 0.5f;
            }
        }
        for (size_t s = 0; s < shots.size();) {
            Shot& shot = shots[s];
            const Foe& foe = foes[size_t(shot.target)];
            const float dx = foe.x - shot.x, dz = foe.z - shot.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            const float step = 12.0f * dt;
            if (length <= step) {
                foes[size_t(shot.target)].health -= shot.damage;
                shots[s] = shots.back();
                shots.pop_back();
                continue;
            }
            shot.x += dx / length * step;
            shot.z += dz / length * step;
            ++s;
        }
    }
};

void BM_TickFloor(benchmark::State& state) {
    FloorWorld world;
    const int ticksPerIteration = 60 * 60;
    double gameSeconds = 0;
    const double cpuStart = CpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < ticksPerIteration; ++i)
            world.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(world.foes.data());
        gameSeconds += 60;
    }
    floorGameSecondsPerSecond = gameSeconds / std::max(1e-9, CpuSeconds() - cpuStart);
    ReportRate(state, gameSeconds);
    state.counters["us_per_tick"] = 1e6 / (floorGameSecondsPerSecond * 60);
}
BENCHMARK(BM_TickFloor)->Unit(benchmark::kMillisecond);

// 30 game-minutes from a fresh save, start-up included, as `play --headless --test-player --minutes 30` runs.
void BM_FullGameHeadless(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    const int64_t frames = 60 * 60 * 30;
    double gameSeconds = 0, cpuSeconds = 0, startupMs = 0, heapGrowth = 0;
    int rounds = 0;
    for (auto _ : state) {
        const fs::path saves = FreshSaveFolder("full");
        const double cpuStart = CpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        {
            cli::HeadlessGame game(CliSetup(saves, false));
            std::string error;
            if (!game.Start(&error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            startupMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            const double heapStart = HeapInUseMegabytes();
            for (int64_t i = 0; i < frames; ++i)
                game.Step();
            heapGrowth += HeapInUseMegabytes() - heapStart;
            game.Quit();
            rounds = game.Sample().Round;
        }
        cpuSeconds += CpuSeconds() - cpuStart;
        gameSeconds += double(frames) / 60.0;
        state.PauseTiming();
        fs::remove_all(saves);
        state.ResumeTiming();
    }
    ReportRate(state, gameSeconds);
    ReportFloorRatio(state, gameSeconds, cpuSeconds);
    state.counters["startup_ms"] = startupMs / double(std::max<int64_t>(1, state.iterations()));
    state.counters["round_reached"] = rounds;
    state.counters["peak_rss_mb"] = PeakRssMegabytes();
    // What the run itself added to the heap between start-up and the end (histories, caches, a grown board).
    state.counters["heap_growth_mb"] = heapGrowth / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FullGameHeadless)->Unit(benchmark::kMillisecond)->Iterations(2);

// Twenty tiles with turrets of levels 6 to 9 in round 29, as the mid-game benchmark sets up.
void SetUpMidGameBoard() {
    Player::GlobalData.Level = 11;
    GameBoard& board = *GameBoard::Instance();
    while (board.GroundTiles.size() < 20 && board.AddNextTile(false)) {
    }
    for (size_t i = 0; i < board.GroundTiles.size(); ++i)
        board.GroundTiles[i]->SpawnMerger(Config::Mergers[6 + i % 4].ID);
    Player::WorldData->RoundNumber = 29;
    Player::WorldData->HighestRoundAchieved = 29;
}

// The booted game on a fixed mid-game board with `enemies` alive at every frame: they take far more damage than
// the turrets deal, walk the whole path and are replaced as they reach the home, which never falls.
void BM_SteadyRound(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    const size_t alive = size_t(state.range(0));
    const fs::path saves = FreshSaveFolder("steady");
    cli::HeadlessGame game(CliSetup(saves, true));
    std::string error;
    if (!game.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The test player enters the world again past the opening tutorial in these first frames.
    for (int i = 0; i < 60 * 5; ++i)
        game.Step();
    SetUpMidGameBoard();
    Enemies& enemies = *Enemies::Instance();
    const EnemyDefinition* kind = nullptr;
    for (const EnemyDefinition& definition : Config::Enemies)
        if (const auto* models = enemies.ModelTemplatesFor(definition.AssetPath); models && !models->empty()) {
            kind = &definition;
            break;
        }
    if (!kind) {
        state.SkipWithError("no enemy kind has a model in this world");
        return;
    }
    auto frame = [&] {
        // A few a frame, so they spread along the path.
        for (int i = 0; i < 3 && enemies.ActiveEnemies.size() < alive; ++i)
            enemies.SpawnEnemy(*kind, 1e15, 1);
        enemies.HomeHealth = enemies.MaxHealthOfHome();
        game.Step();
    };
    for (int i = 0; i < 60 * 30; ++i)
        frame();
    const int64_t framesPerIteration = 60 * 10;
    double gameSeconds = 0;
    size_t seen = 0;
    int64_t frames = 0;
    const double cpuStart = CpuSeconds();
    for (auto _ : state) {
        for (int64_t i = 0; i < framesPerIteration; ++i) {
            frame();
            seen += enemies.ActiveEnemies.size();
        }
        frames += framesPerIteration;
        gameSeconds += double(framesPerIteration) / 60.0;
    }
    const double cpuSeconds = CpuSeconds() - cpuStart;
    game.Quit();
    ReportRate(state, gameSeconds);
    ReportFloorRatio(state, gameSeconds, cpuSeconds);
    state.counters["enemies_alive"] = double(seen) / double(std::max<int64_t>(1, frames));
    state.counters["turrets"] = double(GameBoard::Instance()->Mergers.size());
    fs::remove_all(saves);
}
BENCHMARK(BM_SteadyRound)->Arg(30)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace quorrel::bench
