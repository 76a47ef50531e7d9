// Cost of one headless frame with many components and routines, and of reading a held
// manager singleton (the path every manager access takes).
#include <benchmark/benchmark.h>

#include "foundation/singleton_mb.h"
#include "platform/engine/engine.h"
#include "platform/engine/test_engine.h"

namespace {

class Ticker : public platform::Component {
public:
    int ticks = 0;

protected:
    void OnUpdate() override { ++ticks; }
};

class Manager : public SingletonMB<Manager> {};

platform::Routine EveryFrame() {
    for (;;) co_await platform::NextFrame();
}

void BM_FrameWithComponentsAndRoutines(benchmark::State& state) {
    platform::TestEngine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* t = platform::Node::Create("n")->AddComponent<Ticker>();
        t->StartRoutine(EveryFrame());
    }
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponentsAndRoutines)->Arg(100)->Arg(1000);

void BM_HeldSingletonRead(benchmark::State& state) {
    platform::TestEngine engine;
    Manager::instance();
    for (auto _ : state) benchmark::DoNotOptimize(Manager::instance());
}
BENCHMARK(BM_HeldSingletonRead);

}  // namespace

BENCHMARK_MAIN();
