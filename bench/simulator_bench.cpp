// The economy simulator as the player waits for it on return: Simulate at round 100 (and 101) with a full board of the
// first world. Its cost should follow the rounds simulated, not the seconds away (3 h and 300 h are both capped
// by the wall at the next multiple of 20).
#include <benchmark/benchmark.h>

#include "../tests/sim/sim_world.h"

namespace quorrel::testing {
namespace {

// state.range(0): seconds away; state.range(1): turret level of every tile; state.range(2): the round (100 stands
// at the wall and plays one round; 101 has 18 rounds before the next wall to win or search).
void BM_SimulateRound100FullBoard(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    SimWorld sim(int(state.range(1)), int(state.range(2)));
    const double seconds = double(state.range(0));
    SimulationResult result;
    for (auto _ : state) {
        result = Simulator::Simulate(seconds);
        benchmark::DoNotOptimize(result);
    }
    state.counters["rounds"] = result.RoundsAdvanced;
    state.counters["turrets"] = double(sim.world.board->Mergers.size());
}
BENCHMARK(BM_SimulateRound100FullBoard)
    ->Args({10800, 20, 100})
    ->Args({1080000, 20, 100})
    ->Args({10800, 16, 101})
    ->Args({1080000, 16, 101})
    ->Args({10800, 20, 101})
    ->Args({1080000, 20, 101})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorrel::testing
