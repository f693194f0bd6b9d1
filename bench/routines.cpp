// The cost of resuming stepped routines against a virtual call doing the same work, in the
// same run; and the allocations of a frame once the routines are running. Then the cost of
// starting one (its first step, its end, its frame freed) against a bare C++20 coroutine
// made, run once and destroyed.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>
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

// A component whose routine does one step and ends, so each start is a whole life.
class Starter : public platform::Component {
 public:
  long steps = 0;
  platform::Routine once() {
    ++steps;
    co_return;
  }
};

void setStartCounters(benchmark::State& state, std::size_t allocations) {
  const auto starts = static_cast<double>(state.iterations());
  state.counters["ns_per_start"] =
      benchmark::Counter(starts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / starts;
}

void BM_RoutineStart(benchmark::State& state) {
  bench::EngineWorld world;
  Starter& starter = world.scene().createObject("starter").addComponent<Starter>();
  platform::RoutineRunner& runner = world.engine().routines();
  // Warm up: the runner's arrays and whatever it keeps for the object reach their size.
  for (int i = 0; i < 64; ++i) starter.startRoutine(starter.once());
  runner.sweep();
  const std::size_t before = bench::allocations();
  int sinceSweep = 0;
  for (auto _ : state) {
    starter.startRoutine(starter.once());
    // A routine that ends in its first step is freed at once; the frame's sweep would free
    // any other, so it runs as often as a frame would start a few dozen routines.
    if (++sinceSweep == 32) {
      runner.sweep();
      sinceSweep = 0;
    }
  }
  setStartCounters(state, bench::allocations() - before);
  if (starter.steps != static_cast<long>(state.iterations()) + 64) {
    state.SkipWithError("a started routine did not run its first step");
  }
}
BENCHMARK(BM_RoutineStart)->Name("routine_start");

// The least a coroutine costs: a frame from the heap, one step, destroyed. The frame comes
// from malloc itself, so the baseline does not pay for the program's allocation counting;
// it counts its frames on its own.
std::size_t bareFrames = 0;

struct BareTask {
  struct promise_type {
    static void* operator new(std::size_t size) {
      ++bareFrames;
      if (void* frame = std::malloc(size)) return frame;
      throw std::bad_alloc();
    }
    static void operator delete(void* frame) noexcept { std::free(frame); }
    BareTask get_return_object() {
      return BareTask{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

[[gnu::noinline]] BareTask bareOnce(long& steps) {
  ++steps;
  co_return;
}

void BM_RoutineStart_baseline(benchmark::State& state) {
  long steps = 0;
  const std::size_t before = bench::allocations();
  const std::size_t framesBefore = bareFrames;
  for (auto _ : state) {
    BareTask task = bareOnce(steps);
    task.handle.resume();
    task.handle.destroy();
    benchmark::ClobberMemory();
  }
  setStartCounters(state, bench::allocations() - before + bareFrames - framesBefore);
  benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_RoutineStart_baseline)->Name("routine_start_baseline");

}  // namespace

BENCHMARK_MAIN();
