// One engine frame that draws a camera's 100 cubes, each with its own material and texture,
// and an overlay of 200 labelled buttons, a slider and a scroll view: the canvases turned into
// quads and glyph runs, the resources the frames use checked against what the devices know,
// all recorded. The baseline is the same frame with the canvas hidden. Both report
// allocations per frame, which the steady state must keep at zero.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "bench/support/InterfaceElement.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InstallInterface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

// The list's height of 12000 further down is this count times the row pitch of 60, so a change
// here needs the same change there.
constexpr int kButtons = 200;
constexpr int kCubes = 100;

using bench::element;

// Builds the same scene for both benchmarks and differs only in whether the canvas is active while
// frames run, so the gap between the two times is the cost of the interface.
void runFrames(benchmark::State& state, bool showInterface) {
  bench::EngineWorld world;
  platform::Engine& engine = world.engine();
  platform::installInterface(engine);
  platform::Scene& scene = world.scene();
  platform::RenderSystem& render = *engine.service<platform::RenderSystem>();

  scene.createObject("Camera").addComponent<platform::Camera>();
  const platform::Shader& shader = *render.shaders().find(platform::kShaderLit);
  // The vectors own the materials and textures that the cubes refer to. Holding them by unique_ptr
  // keeps each one at a fixed address while the vectors grow, which matters because references are
  // taken inside the same loop.
  std::vector<std::unique_ptr<platform::Material>> materials;
  std::vector<std::unique_ptr<platform::Texture2D>> textures;
  for (int i = 0; i < kCubes; ++i) {
    textures.push_back(std::make_unique<platform::Texture2D>(4, 4));
    materials.push_back(std::make_unique<platform::Material>(shader));
    materials.back()->setMainTexture(platform::Ref(*textures.back()));
    platform::SceneObject& cube = scene.createObject("Cube");
    // The cubes share ten places along x: cube 37 stands at x = 7, the same spot as cubes 7 and
    // 17.
    cube.transform().setPosition(platform::Vec3(static_cast<float>(i % 10), 0, 5));
    cube.addComponent<platform::MeshFilter>().mesh =
        render.primitive(platform::PrimitiveType::Cube);
    cube.addComponent<platform::MeshRenderer>().setSharedMaterial(platform::Ref(*materials.back()));
  }

  platform::SceneObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<platform::Canvas>();
  platform::SceneObject& view = element(scene, canvas, "View", {640, 360}, {600, 500});
  view.addComponent<platform::Image>();
  auto& scroll = view.addComponent<platform::ScrollView>();
  // The list is far taller than its 500 high view, so the scroll view has content well beyond its
  // own rectangle.
  platform::SceneObject& list = element(scene, view, "List", {640, 360}, {600, 12000});
  scroll.content = platform::Ref(*list.getComponent<platform::RectTransform>());
  for (int i = 0; i < kButtons; ++i) {
    // Rows are 60 apart and 50 high, which leaves a gap of 10. The last button, i = 199, is placed
    // at 360 + 11940 = 12300.
    platform::SceneObject& b =
        element(scene, list, "Button", {640, 360 + 60.0f * static_cast<float>(i)}, {500, 50});
    b.addComponent<platform::Image>();
    b.addComponent<platform::Button>();
    // The number at the end makes every label a different string.
    element(scene, b, "Label", {640, 360 + 60.0f * static_cast<float>(i)}, {500, 50})
        .addComponent<platform::Text>()
        .text = "Une leçon au titre assez long numéro " + std::to_string(i);
  }
  platform::SceneObject& bar = element(scene, canvas, "Bar", {640, 60}, {600, 40});
  bar.addComponent<platform::Image>();
  bar.addComponent<platform::Slider>().setValue(0.5f);
  // Switched only once everything is built, so the baseline carries the same objects in its scene.
  canvas.setActive(showInterface);
  for (int i = 0; i < 3; ++i) engine.step();  // storage grows to its steady size

  // Read after the scene is built and the warm-up frames have run, so neither counts as an
  // allocation of the frames.
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    engine.step();
    benchmark::ClobberMemory();
  }
  // Read before any counter is stored, since adding counters may allocate as well.
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_frame", 1, before, after);
  // There may be no overlay, in which case zero quads are reported.
  const platform::RecordedCameraFrame* overlay = render.recorder().overlay();
  state.counters["quads"] = overlay ? static_cast<double>(overlay->quads.size()) : 0.0;
  state.counters["resources"] = static_cast<double>(render.resources().trackedCount());
}

void BM_InterfaceDraw(benchmark::State& state) {
  runFrames(state, true);
}
BENCHMARK(BM_InterfaceDraw)->Name("interface_draw")->Unit(benchmark::kMicrosecond);

void BM_InterfaceDraw_baseline(benchmark::State& state) {
  runFrames(state, false);
}
BENCHMARK(BM_InterfaceDraw_baseline)
    ->Name("interface_draw_baseline")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
