// A headless engine with one empty scene open and active, for benchmarks to fill.
#pragma once

#include "platform/core/Scene.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/scenes/CodeSceneSource.h"

namespace bench {

class EngineWorld {
 public:
  EngineWorld() : engine_(config(source_)) {
    engine_.scenes().loadScene(0);
    engine_.step();
  }
  platform::Engine& engine() { return engine_; }
  platform::Scene& scene() { return *engine_.scenes().activeScene(); }

 private:
  static platform::EngineConfig config(platform::CodeSceneSource& source) {
    source.add("bench", {});
    platform::EngineConfig c;
    c.sceneSource = &source;
    c.buildList = {"bench"};
    return c;
  }
  platform::CodeSceneSource source_;  // before the engine, which holds a pointer to it
  platform::Engine engine_;
};

// Per-item time and allocations per iteration, the counters the report shows. The per-item
// time is an inverted rate, which Google Benchmark writes in seconds; the report shows
// `ns_per_*` counters in nanoseconds.
inline void setCounters(benchmark::State& state, const char* perItem, double items,
                        std::size_t allocationsBefore, std::size_t allocationsAfter) {
  state.counters[perItem] =
      benchmark::Counter(items * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocationsAfter - allocationsBefore) /
                                       static_cast<double>(state.iterations());
}

}  // namespace bench
