// Pool hand-out and return: a frame of a dense match spawns a burst of beat targets and effects and returns
// them with a delay; this measures that cycle, and the first-fit scan when most copies are in use.
#include <benchmark/benchmark.h>

#include "foundation/ObjectPooler.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

class Payload : public bf::Component {};

bf::ObjectPooler& MakePool(int copies) {
    std::vector<bf::ObjectPoolItem> items;
    items.push_back({"Beats", {"GunBeat", [](bf::GameObject& o) { o.AddComponent<Payload>(); }}, copies, {}});
    items.push_back({"Effect", {"Hit", [](bf::GameObject& o) { o.AddComponent<Payload>(); }}, copies, {}});
    bf::GameObject& host = bf::Engine::Current().ActiveScene().CreateObject("Pool");
    host.SetActive(false);
    auto& pool = host.AddComponent<bf::ObjectPooler>(std::move(items));
    host.SetActive(true);
    return pool;
}

// Spawn a burst, return it with a zero delay (so it comes back in the next frame), step one frame.
void BM_SpawnReturnFrame(benchmark::State& state) {
    bf::Engine engine;
    auto& pool = MakePool(64);
    const int burst = static_cast<int>(state.range(0));
    std::vector<bf::GameObject*> out(static_cast<std::size_t>(burst));
    for (auto _ : state) {
        for (auto& o : out) o = pool.SpawnObjectPool("GunBeat");
        for (auto* o : out) pool.DespawnObjectPool(o, 0);
        engine.Step(bf::Time::kFixedFrameTime);
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_SpawnReturnFrame)->Arg(4)->Arg(16)->Arg(64);

// Spawn until most copies are in use (each scan walks past the busy ones), then DespawnAll.
void BM_SpawnScanThenDespawnAll(benchmark::State& state) {
    bf::Engine engine;
    const int copies = static_cast<int>(state.range(0));
    auto& pool = MakePool(copies);
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i) benchmark::DoNotOptimize(pool.SpawnObjectPool("Hit"));
        pool.DespawnAll();
    }
    state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(BM_SpawnScanThenDespawnAll)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
