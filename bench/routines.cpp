// The cost of resuming stepped routines against a virtual call doing the same work, in the
// same run; and the allocations of a frame once the routines are running.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/scenes/CodeSceneSource.h"

namespace {

constexpr int kRoutines = 10000;

class Ticker : public platform::Component {
 public:
  long ticks = 0;
  // The baseline's virtual call does what one resume of the routine does; kept out of line
  // so the compiler cannot turn the call into an inlined increment.
  [[gnu::noinline]] virtual void tick() { ++ticks; }
  platform::Routine run() {
    for (;;) {
      ++ticks;
      co_await platform::NextFrame{};
    }
  }
};

struct World {
  platform::CodeSceneSource source;
  platform::Engine engine;
  std::vector<Ticker*> tickers;

  World() : engine(config()) {
    engine.scenes().loadScene("routines");
    engine.step();
    platform::Scene& scene = *engine.scenes().activeScene();
    for (int i = 0; i < kRoutines; ++i) {
      tickers.push_back(&scene.createObject("ticker").addComponent<Ticker>());
    }
    for (Ticker* t : tickers) t->startRoutine(t->run());
    engine.step();
    engine.step();
  }
  platform::EngineConfig config() {
    source.add("routines", {});
    platform::EngineConfig c;
    c.sceneSource = &source;
    c.buildList = {"routines"};
    return c;
  }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(kRoutines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations() - allocationsBefore) /
      static_cast<double>(state.iterations());
}

void BM_Routines(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.engine.step();
  setCounters(state, before);
}
BENCHMARK(BM_Routines)->Unit(benchmark::kMicrosecond);

void BM_Routines_baseline(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (Ticker* t : world.tickers) t->tick();
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_Routines_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
