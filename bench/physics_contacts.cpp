// A physics step over 2,000 colliders (a tenth of them triggers) that wander every step,
// against a plain sort and sweep of the same shapes along one axis (the baseline), in the
// same run. The all-pairs test, the oracle both are checked against, is timed too, unpaired.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr int kColliders = 2000;
constexpr float kHalfWorld = 30.0f;  // colliders wander in a cube of this half size
constexpr float kWalk = 0.1f;        // largest move per axis per step
constexpr std::size_t kOffsets = 4096;

// Counts what the triggers hear, so delivery is part of the cost.
class Counter : public platform::Component {
 public:
  int enters = 0;
  int exits = 0;
  void onTriggerEnter(platform::Collider&) override { ++enters; }
  void onTriggerExit(platform::Collider&) override { ++exits; }
};

struct World : bench::EngineWorld {
  std::vector<platform::Collider*> colliders;
  std::vector<platform::Transform*> transforms;
  std::vector<platform::Vec3> offsets;  // the random walk, drawn once with a fixed seed
  std::size_t nextOffset = 0;
  std::vector<platform::WorldShape> shapes;
  std::vector<platform::Aabb> bounds;
  std::vector<std::uint32_t> order;  // colliders by the low end of their bounds along x
  platform::PhysicsWorld* physics = nullptr;

  World() {
    platform::installPhysics(engine());
    physics = engine().service<platform::PhysicsWorld>();
    std::mt19937 random(20240607u);
    std::uniform_real_distribution<float> place(-kHalfWorld, kHalfWorld);
    std::uniform_real_distribution<float> size(0.5f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_real_distribution<float> walk(-kWalk, kWalk);
    for (int i = 0; i < kColliders; ++i) {
      platform::SceneObject& o = scene().createObject("c");
      o.transform().setPosition({place(random), place(random), place(random)});
      platform::Collider* c = nullptr;
      if (i % 2 == 0) {
        auto& s = o.addComponent<platform::SphereCollider>();
        s.setRadius(size(random));
        c = &s;
      } else {
        o.transform().setEulerAngles({angle(random), angle(random), angle(random)});
        auto& b = o.addComponent<platform::BoxCollider>();
        b.setSize(platform::Vec3(2.0f * size(random), 2.0f * size(random), 2.0f * size(random)));
        c = &b;
      }
      if (i % 10 == 0) {
        c->setTrigger(true);
        o.addComponent<Counter>();
      }
      colliders.push_back(c);
      transforms.push_back(&o.transform());
    }
    for (std::size_t i = 0; i < kOffsets; ++i)
      offsets.push_back({walk(random), walk(random), walk(random)});
    shapes.resize(colliders.size());
    bounds.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i)
      order.push_back(static_cast<std::uint32_t>(i));
    // Warm up: buffers reach their steady size. A component's handle block is made on its
    // first handle (a one-time allocation that any scene reference would make); make them
    // all now, so the steady state shows.
    for (platform::Transform* t : transforms) {
      for (const auto& c : t->sceneObject().components()) {
        benchmark::DoNotOptimize(platform::Ref<platform::Component>(c.get()));
      }
    }
    for (int i = 0; i < 20; ++i) {
      wander();
      physics->step();
    }
  }

  void wander() {
    for (platform::Transform* t : transforms) {
      platform::Vec3 p = t->localPosition() + offsets[nextOffset];
      nextOffset = (nextOffset + 1) % kOffsets;
      p = glm::clamp(p, platform::Vec3(-kHalfWorld), platform::Vec3(kHalfWorld));
      t->setLocalPosition(p);
    }
  }

  // Every pair with a trigger tested shape against shape; returns the overlaps found.
  int bruteForce() {
    for (std::size_t i = 0; i < colliders.size(); ++i) shapes[i] = colliders[i]->worldShape();
    int found = 0;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      const bool triggerI = colliders[i]->isTrigger();
      for (std::size_t j = i + 1; j < colliders.size(); ++j) {
        if (!triggerI && !colliders[j]->isTrigger()) continue;
        if (platform::overlaps(shapes[i], shapes[j])) ++found;
      }
    }
    return found;
  }

  // The same pairs found by sorting the bounds along x and testing each collider against the
  // ones that start before its bounds end; returns the overlaps found.
  int sortAndSweep() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      shapes[i] = colliders[i]->worldShape();
      bounds[i] = platform::boundsOf(shapes[i]);
    }
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
      return bounds[a].min.x < bounds[b].min.x;
    });
    int found = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const std::uint32_t i = order[k];
      const bool triggerI = colliders[i]->isTrigger();
      for (std::size_t m = k + 1; m < order.size() && bounds[order[m]].min.x <= bounds[i].max.x;
           ++m) {
        const std::uint32_t j = order[m];
        if (!triggerI && !colliders[j]->isTrigger()) continue;
        if (platform::overlaps(bounds[i], bounds[j]) && platform::overlaps(shapes[i], shapes[j])) {
          ++found;
        }
      }
    }
    return found;
  }
};

void setCounters(benchmark::State& state, std::size_t allocationsBefore, double contacts) {
  bench::setCounters(state, "ns_per_step", 1.0, allocationsBefore, bench::allocations());
  state.counters["contacts"] = contacts;
}

void BM_PhysicsContacts(benchmark::State& state) {
  World world;
  double contacts = 0;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    world.wander();
    world.physics->step();
    contacts += static_cast<double>(world.physics->contactCount());
  }
  setCounters(state, before, contacts / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsContacts)->Unit(benchmark::kMicrosecond);

void BM_PhysicsContacts_baseline(benchmark::State& state) {
  World world;
  const int expected = static_cast<int>(world.physics->contactCount());
  if (world.sortAndSweep() != expected || world.bruteForce() != expected) {
    state.SkipWithError("the world, the sweep and the all-pairs test disagree on the contacts");
    return;
  }
  double contacts = 0;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    world.wander();
    const int found = world.sortAndSweep();
    benchmark::DoNotOptimize(found);
    contacts += found;
  }
  setCounters(state, before, contacts / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsContacts_baseline)->Unit(benchmark::kMicrosecond);

// The oracle: every pair with a trigger tested shape against shape.
void BM_PhysicsContactsAllPairs(benchmark::State& state) {
  World world;
  if (world.bruteForce() != static_cast<int>(world.physics->contactCount())) {
    state.SkipWithError("the world and the all-pairs test disagree on the contacts");
    return;
  }
  double contacts = 0;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    world.wander();
    const int found = world.bruteForce();
    benchmark::DoNotOptimize(found);
    contacts += found;
  }
  setCounters(state, before, contacts / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsContactsAllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
