// The tween library's per-frame pass over 10,000 endless ping-pong scale tweens (ease in-out
// cubic, one per object) against a plain loop computing the same eased values and writing
// the same local scales, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/InstallTweening.h"
#include "platform/tween/TweenLibrary.h"

namespace {

// Shared by both benchmarks, so the tween pass and the plain loop move the same number of objects
// by the same time step.
constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDuration = 0.5f;
const platform::Vec3 kPeak{0.4f, 0.4f, 0.0f};

struct World : bench::EngineWorld {
  std::vector<platform::Transform*> transforms;

  // Reserving up front keeps the pointer list from regrowing while the objects are created. The
  // pointers refer into the scene this world owns, so they are good only while the world lives.
  World() {
    platform::installTweening(engine());
    transforms.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      transforms.push_back(&scene().createObject("pulse").transform());
    }
  }
  platform::TweenLibrary& tweens() { return *engine().service<platform::TweenLibrary>(); }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  bench::setCounters(state, "ns_per_tween", kObjects, allocationsBefore, bench::allocations());
}

void BM_Tweens(benchmark::State& state) {
  World world;
  platform::TweenLibrary& tweens = world.tweens();
  for (platform::Transform* t : world.transforms) {
    tweens.scale(t->sceneObject(), kPeak, kDuration).ease(platform::Ease::InOutCubic).pingPong();
  }
  tweens.update(kFrame);  // first pass reads the start values
  // Counted from here, the allocations made by creating the tweens and by their first pass stay
  // out of the result.
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    tweens.update(kFrame);
    // Makes the compiler treat the written scales as observed, so it cannot drop the writes.
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);

// The halves meet at t = 0.5, where both give 0.5. At 0.25 the result is 0.0625, and at 0.75 it is
// 1 - 4 * 0.25^3 = 0.9375.
float inOutCubic(float t) {
  const float u = 1.0f - t;
  return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
}

void BM_Tweens_baseline(benchmark::State& state) {
  World world;
  struct Pulse {
    platform::Vec3 from;
    float phase = 0.0f;
  };
  std::vector<Pulse> pulses;
  pulses.reserve(kObjects);
  for (platform::Transform* t : world.transforms) pulses.push_back({t->localScale(), 0.0f});
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (std::size_t i = 0; i < pulses.size(); ++i) {
      Pulse& p = pulses[i];
      p.phase += kFrame;
      // A full there-and-back takes 1 second. One subtraction is enough because a frame is far
      // shorter than that, and keeping the remainder avoids drift.
      if (p.phase >= 2.0f * kDuration) p.phase -= 2.0f * kDuration;
      float t = p.phase / kDuration;
      // Folds the second half back: a phase of 0.75 s gives t = 1.5, which becomes 0.5 on the way
      // down.
      if (t > 1.0f) t = 2.0f - t;
      world.transforms[i]->setLocalScale(p.from + (kPeak - p.from) * inOutCubic(t));
    }
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_Tweens_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
