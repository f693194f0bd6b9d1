// The atom model's cost per frame: the nucleon simulation and the matrix fill of an atom of
// 100 protons and 120 neutrons, against a plain loop doing the same arithmetic (the same
// random draws, lerps and placement matrices) on arrays of its own. A third run adds the two
// instanced draws and the end of the frame, to show that submitting them allocates nothing
// either.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "app/lessons/atom/Atom.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Random.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Graphics.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace platform;

constexpr int kProtons = 100;
constexpr int kNeutrons = 120;
constexpr int kNucleons = kProtons + kNeutrons;
constexpr float kFrame = 1.0f / 60.0f;

struct World : bench::EngineWorld {
  std::unique_ptr<Material> protons;
  std::unique_ptr<Material> neutrons;
  SceneObject* root = nullptr;
  app::Atom* atom = nullptr;

  World() {
    installRendering(engine());
    engine().registry().add<app::Atom>();
    auto* render = engine().service<RenderSystem>();
    protons = std::make_unique<Material>(*render->shaders().find(kShaderLit));
    neutrons = std::make_unique<Material>(*render->shaders().find(kShaderLit));
    root = &scene().createObject("AtomRoot");
    root->transform().setLocalScale(Vec3(0.5f));
    SceneObject& o = scene().createObject("Atom");
    o.setActive(false);
    o.transform().setParent(&root->transform(), false);
    atom = &o.addComponent<app::Atom>();
    atom->NumProtons = kProtons;
    atom->NumNeutrons = kNeutrons;
    atom->Mesh = render->primitive(PrimitiveType::Sphere);
    atom->ProtonMat = Ref<Material>(*protons);
    atom->NeutronMat = Ref<Material>(*neutrons);
    o.setActive(true);
    // Warm: the arrays exist and the draws have been submitted once.
    for (int i = 0; i < 10; ++i) engine().step();
  }
};

void BM_Atom(benchmark::State& state) {
  World world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    world.atom->simulate(kFrame);
    benchmark::DoNotOptimize(world.atom->protonMatrixes.data());
    benchmark::ClobberMemory();
  }
  bench::setCounters(state, "ns_per_nucleon", kNucleons, before, bench::allocations());
}
BENCHMARK(BM_Atom)->Name("atom")->Unit(benchmark::kMicrosecond);

// The same frame written as a plain loop over arrays of its own, with nothing of the
// component around it: no set-up checks, no registry, no engine lookups.
void BM_Atom_baseline(benchmark::State& state) {
  World world;
  Random random(7);
  std::vector<Vec3> targets(kNucleons);
  std::vector<Vec3> current(kNucleons);
  std::vector<Mat4> protons(kProtons);
  std::vector<Mat4> neutrons(kNeutrons);
  std::vector<Quat> rotations(10);
  for (Quat& q : rotations) {
    const float x = 360.0f * random.value();
    const float y = 360.0f * random.value();
    const float z = 360.0f * random.value();
    q = fromEuler({x, y, z});
  }
  for (int i = 0; i < kNucleons; ++i) {
    targets[i] = random.onUnitSphere();
    current[i] = 5.0f * targets[i];
  }
  Transform& own = world.atom->transform();
  Transform& parent = world.root->transform();
  Vec3 atomScale(0.001f);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    const Vec3 centre = own.position();
    for (Vec3& t : targets) {
      if (random.value() < 0.25f) {
        const Vec3 v = t + random.insideUnitSphere() * 0.5f;
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        t = length <= 1.0f ? v : v / length;
      }
    }
    own.setLocalScale(lerp(own.localScale(), kVec3One, kFrame));
    atomScale = lerp(atomScale, kVec3One, kFrame);
    const Vec3 scale = atomScale * parent.lossyScale();
    const float reach = scale.x;
    for (int i = 0; i < kNucleons; ++i) {
      current[i] = lerp(current[i], targets[i], kFrame * 5.0f);
      const Vec3 position = centre + (current[i] + random.insideUnitSphere() * 0.05f) * reach;
      const Mat4 m = trs(position, rotations[i % 10], scale);
      if (i < kProtons) {
        protons[i] = m;
      } else {
        neutrons[i - kProtons] = m;
      }
    }
    benchmark::DoNotOptimize(protons.data());
    benchmark::ClobberMemory();
  }
  bench::setCounters(state, "ns_per_nucleon", kNucleons, before, bench::allocations());
}
BENCHMARK(BM_Atom_baseline)->Name("atom_baseline")->Unit(benchmark::kMicrosecond);

// The component's whole frame: the simulation, the two instanced draws, and the end of the
// frame that clears them.
void BM_AtomWithDraws(benchmark::State& state) {
  World world;
  Graphics& graphics = *world.engine().service<Graphics>();
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    world.atom->simulate(kFrame);
    world.atom->draw();
    graphics.endFrame();
    benchmark::ClobberMemory();
  }
  bench::setCounters(state, "ns_per_nucleon", kNucleons, before, bench::allocations());
}
BENCHMARK(BM_AtomWithDraws)->Name("atom_with_draws")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
