// Cost of the frame loop itself: stepping frames with a few hundred components, some moving nodes and some
// waiting routines, the way a world scene looks in a headless balancing run.
#include <benchmark/benchmark.h>

#include "foundation/log_stream.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/physics.h"

namespace quorrel {
namespace {

// Writes its node's position on each update, which puts the cost of moving nodes into the
// measurement.
struct Mover : Component {
    Vector3 Velocity{1, 0, 0.5f};
    void Update(float dt) override { GetNode()->SetLocalPosition(GetNode()->LocalPosition() + Velocity * dt); }
};

// Has no Update of its own, so it adds components that do no work.
struct Idle : Component {};

struct Ticker : Component {
    double Accumulator = 0;
    int Ticks = 0;
    void Update(float dt) override {
        // Cuts the elapsed time into ticks of 1/60 s and carries the rest over: from an empty
        // accumulator, a dt of 0.04 gives two ticks and leaves about 0.0067.
        for (Accumulator += dt; Accumulator >= 1.0 / 60; Accumulator -= 1.0 / 60)
            ++Ticks;
    }
    // Never finishes, so a ticker keeps one waiting routine for the whole run.
    Routine Pulse() {
        while (true)
            co_await WaitSeconds{0.25};
    }
};

// A mover adds three components on two nodes, a ticker one component on two nodes, and an idle
// entry one of each.
void BuildWorld(int movers, int tickers, int idle) {
    Node* world = Node::Create("World");
    for (int i = 0; i < movers; ++i) {
        Node* enemy = world->CreateChild("Enemy");
        enemy->AddComponent<Mover>();
        enemy->AddComponent<BoxCollider>();
        enemy->CreateChild("Visual")->AddComponent<Idle>();
    }
    for (int i = 0; i < tickers; ++i) {
        Node* turret = world->CreateChild("Turret");
        Ticker* t = turret->AddComponent<Ticker>();
        t->StartRoutine(t->Pulse());
        turret->CreateChild("Head")->SetLocalPosition({0, 1, 0});
    }
    for (int i = 0; i < idle; ++i)
        world->CreateChild("Decor")->AddComponent<Idle>();
}

void BM_StepFrame(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    Engine engine;
    HeadlessRunner runner(engine);
    int n = int(state.range(0));
    // For n = 300 this makes 75 movers, 75 tickers and 150 idle entries, which add 75 * 3 + 75 +
    // 150 = 450 components. Whole-number division cuts 50 to 12, 12 and 25.
    BuildWorld(n / 4, n / 4, n / 2);
    // Two frames before the timed loop keep first-frame work out of the result.
    runner.RunFrames(2);
    for (auto _ : state)
        runner.Step();
    state.SetItemsProcessed(state.iterations());
    state.counters["components"] = double(engine.ComponentCount());
}
BENCHMARK(BM_StepFrame)->Arg(50)->Arg(300)->Arg(1000);

// Times one query against a world that is never stepped, so the movers stay where they were
// created and each pass meets the same scene.
void BM_PointerRaycast(benchmark::State& state) {
    LogStream::Get().SetEcho(false, true);
    Engine engine;
    BuildWorld(30, 20, 0);
    RaycastHit hits[10];
    Ray ray({0, 50, 0}, {0, -1, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::RaycastNonAlloc(ray, hits, 9999, Physics::AllLayers));
}
BENCHMARK(BM_PointerRaycast);

} // namespace
} // namespace quorrel
