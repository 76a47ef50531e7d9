// Cost of dispatching relays and event-bus posts to a handful of listeners, the load the game
// puts on them. Relay dispatch neither allocates nor copies its listener arrays.
#include <benchmark/benchmark.h>

#include "foundation/eventbus/event_bus.h"
#include "foundation/relays/relay.h"
#include "platform/engine/test_engine.h"
#include "shared/korvo_enums.h"

namespace {

struct Counter {
    long long sum = 0;
    void OnValue(int v) { sum += v; }
    void OnEvent(Korvo::GameEventType e) { sum += static_cast<int>(e); }
};

void BM_RelayDispatch(benchmark::State& state) {
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    Korvo::Relays::Relay<int> relay;
    for (auto& c : counters) relay.AddListener({&c, &Counter::OnValue});
    for (auto _ : state) relay.Dispatch(1);
    benchmark::DoNotOptimize(counters.front().sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RelayDispatch)->Arg(1)->Arg(8)->Arg(64);

void BM_EventBusDispatch(benchmark::State& state) {
    platform::TestEngine engine;
    using Korvo::EventBusSystem::EventBus;
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    for (auto& c : counters) EventBus::Subscribe<Korvo::GameEventType>({&c, &Counter::OnEvent});
    for (auto _ : state) EventBus::Dispatch(Korvo::GameEventType::ChangeCoinCount);
    benchmark::DoNotOptimize(counters.front().sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    EventBus::Clear();
}
BENCHMARK(BM_EventBusDispatch)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
