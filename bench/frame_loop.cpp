// The frame loop's cost per component against a plain loop of virtual calls over the same
// components, in the same run; and the frame loop with the drawing step installed over a
// world of many plain objects, some drawn cubes and two cameras, against the same frame loop
// without the drawing step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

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

// A lesson-like world: plain objects, a few of them nested, with a couple of components each;
// drawn cubes in a handful of materials on two layers; a main camera and an interface camera
// that sees one layer.
constexpr int kPlainObjects = 5000;
constexpr int kDrawn = 60;
constexpr int kMaterials = 6;

struct DrawnWorld : bench::EngineWorld {
  platform::ShaderLibrary shaders;  // the world's own, so the baseline needs no render system
  platform::Mesh cube = platform::Mesh::primitive(platform::PrimitiveType::Cube);
  std::vector<std::unique_ptr<platform::Material>> materials;

  explicit DrawnWorld(bool drawing) {
    if (drawing) platform::installRendering(engine());
    for (int i = 0; i < kMaterials; ++i) {
      materials.push_back(
          std::make_unique<platform::Material>(*shaders.find(platform::kShaderLit)));
    }
    platform::Scene& s = scene();
    for (int i = 0; i < kPlainObjects; ++i) {
      platform::SceneObject& o = s.createObject("plain");
      o.addComponent<Spinner>();
      if (i % 4 == 0) {
        platform::SceneObject& child = s.createObject("part", &o.transform());
        child.addComponent<Spinner>();
      }
    }
    for (int i = 0; i < kDrawn; ++i) {
      platform::SceneObject& o = s.createObject("cube");
      o.setLayer(i % 10 == 0 ? 5 : 0);
      o.transform().setPosition(platform::Vec3(static_cast<float>(i % 10), 0, 5));
      o.addComponent<platform::MeshFilter>().mesh = platform::Ref(cube);
      o.addComponent<platform::MeshRenderer>().setSharedMaterial(
          platform::Ref(*materials[static_cast<std::size_t>(i % kMaterials)]));
      o.addComponent<Spinner>();
    }
    s.createObject("Main Camera").addComponent<platform::Camera>();
    auto& ui = s.createObject("Interface Camera").addComponent<platform::Camera>();
    ui.setDepth(1.0f);
    ui.setCullingMask(1u << 5);
    for (int i = 0; i < 3; ++i) engine().step();  // starts everything; storage grows
  }
};

void runDrawnWorld(benchmark::State& state, bool drawing) {
  DrawnWorld world(drawing);
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.engine().step();
  bench::setCounters(state, "ns_per_frame", 1, before, bench::allocations());
}

void BM_FrameLoopRender(benchmark::State& state) {
  runDrawnWorld(state, true);
}
BENCHMARK(BM_FrameLoopRender)->Name("frame_loop_render")->Unit(benchmark::kMicrosecond);

void BM_FrameLoopRender_baseline(benchmark::State& state) {
  runDrawnWorld(state, false);
}
BENCHMARK(BM_FrameLoopRender_baseline)
    ->Name("frame_loop_render_baseline")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
