// The frame loop's cost per component against a plain loop of virtual calls over the same
// components, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr int kObjects = 10000;

class Spinner : public platform::Component {
 public:
  float angle = 0;
  float speed = 1.5f;
  void update() override {
    angle += speed * 0.016f;
    if (angle > 360.0f) angle -= 360.0f;
  }
};

struct World : bench::EngineWorld {
  std::vector<platform::Component*> components;

  World() {
    for (int i = 0; i < kObjects; ++i) {
      components.push_back(&scene().createObject("spinner").addComponent<Spinner>());
    }
    engine().step();  // starts everything
  }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  bench::setCounters(state, "ns_per_component", kObjects, allocationsBefore, bench::allocations());
}

void BM_FrameLoop(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.engine().step();
  setCounters(state, before);
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

void BM_FrameLoop_baseline(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (platform::Component* c : world.components) c->update();
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_FrameLoop_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
