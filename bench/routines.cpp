// The cost of resuming stepped routines against a virtual call doing the same work, in the
// same run; and the allocations of a frame once the routines are running.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"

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

struct World : bench::EngineWorld {
  std::vector<Ticker*> tickers;

  World() {
    for (int i = 0; i < kRoutines; ++i) {
      tickers.push_back(&scene().createObject("ticker").addComponent<Ticker>());
    }
    for (Ticker* t : tickers) t->startRoutine(t->run());
    engine().step();
    engine().step();
  }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  bench::setCounters(state, "ns_per_resume", kRoutines, allocationsBefore, bench::allocations());
}

void BM_Routines(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.engine().step();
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
