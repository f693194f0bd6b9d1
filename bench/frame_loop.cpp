// The frame loop's cost per component against a plain loop of virtual calls over the same
// components, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/scenes/CodeSceneSource.h"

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

struct World {
  platform::CodeSceneSource source;
  platform::Engine engine;
  std::vector<platform::Component*> components;

  World() : engine(config()) {
    engine.scenes().loadScene("spinners");
    engine.step();
    platform::Scene& scene = *engine.scenes().activeScene();
    for (int i = 0; i < kObjects; ++i) {
      components.push_back(&scene.createObject("spinner").addComponent<Spinner>());
    }
    engine.step();  // starts everything
  }
  platform::EngineConfig config() {
    source.add("spinners", {});
    platform::EngineConfig c;
    c.sceneSource = &source;
    c.buildList = {"spinners"};
    return c;
  }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations() - allocationsBefore) /
      static_cast<double>(state.iterations());
}

void BM_FrameLoop(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.engine.step();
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
