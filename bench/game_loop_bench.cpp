// The headless game loop on a mid-game board of the first world: twenty turrets, waves of about thirty enemies.
// Reports game seconds simulated per wall-clock second.
#include <benchmark/benchmark.h>

#include "../tests/scenarios/combat_world.h"

namespace quorrel::scenario {
namespace {

// Twenty tiles (level 11 with the original path), every tile holding a turret of levels 6 to 9, in round 29.
void SetUpMidGame(CombatWorld& world) {
    Player::GlobalData.Level = 11;
    GameBoard& board = *world.board;
    while (board.GroundTiles.size() < 20 && board.AddNextTile(false)) {
    }
    for (size_t i = 0; i < board.GroundTiles.size(); ++i)
        board.GroundTiles[i]->SpawnMerger(Config::Mergers[6 + i % 4].ID);
    Player::WorldData->RoundNumber = 29;
    Player::WorldData->HighestRoundAchieved = 29;
}

void BM_GameLoopMidGame(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    CombatWorld world("world1", 3);
    SetUpMidGame(world);
    world.driver->TileVisuals = state.range(0) != 0;
    // Warm up past the first round start so pools and lists have their working size.
    world.runner.RunFrames(60 * 10);
    const int64_t framesPerIteration = 60 * 60;
    double gameSeconds = 0;
    size_t enemiesSeen = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < framesPerIteration; ++i) {
            world.runner.Step();
            enemiesSeen += world.enemies->ActiveEnemies.size();
        }
        frames += framesPerIteration;
        gameSeconds += double(framesPerIteration) / 60.0;
        // Keep the waves mid-game: the board neither runs away nor falls behind.
        Player::WorldData->RoundNumber = 29;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["enemies_alive"] = double(enemiesSeen) / double(frames);
    state.counters["turrets"] = double(world.board->Mergers.size());
}
// 1: the whole frame; 0: without the tiles' visual upkeep, to show what the rest of the frame costs.
BENCHMARK(BM_GameLoopMidGame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
} // namespace quorrel::scenario
