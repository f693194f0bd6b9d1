// One steady frame of a canvas's batches: 100 cells of five elements each (a background, an
// icon from a shared picture, a French label, an Arabic label stored shaped in visual order,
// and a radial progress fill), 500 elements and about 2,000 glyphs.
//
// ui_build builds the batches the GPU draws from the canvas's quads and glyph runs of a steady
// frame; the baseline fills the same quads, already placed, into one vertex buffer by hand.
// ui_canvas_frame is the whole interface side of that frame: the canvas walked into quads and
// glyph runs (labels from their layout cache), then batched. Counters: the draws the canvas
// needs, its quads and glyphs, and the allocations per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "bench/support/InterfaceElement.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InterfaceBatcher.h"
#include "platform/render/RenderCommandWriter.h"
#include "platform/render/Texture2D.h"
#include "platform/text/TextSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawing.h"
#include "platform/ui/Image.h"
#include "platform/ui/InstallInterface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 10;
const char* const kFrench[] = {"Le cœur", "L'œil", "La fleur", "Le volcan", "La Lune"};
// Shaped presentation forms in visual order, as the lessons store them.
const char* const kArabic[] = {"ﺐﻠﻘﻟﺍ", "ﻦﻴﻌﻟﺍ", "ﺓﺮﻫﺰﻟﺍ", "ﻥﺎﻛﺮﺒﻟﺍ", "ﺮﻤﻘﻟﺍ"};

using bench::element;

struct Canvas {
  bench::EngineWorld world;
  platform::Texture2D icons{64, 64, "Icons"};
  std::unique_ptr<platform::Sprite> icon;
  std::vector<platform::RenderCommand> commands;
  std::size_t elements = 0;

  Canvas() {
    platform::Engine& engine = world.engine();
    platform::installInterface(engine);
    engine.service<platform::TextSystem>()->setFontFolder(std::string(KITAB_BENCH_CONTENT_DIR) +
                                                          "/fonts");
    icon = std::make_unique<platform::Sprite>("Icon", platform::Ref(icons));
    platform::Scene& scene = world.scene();
    platform::SceneObject& root = scene.createObject("Canvas");
    root.addComponent<platform::Canvas>();
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const int i = r * kColumns + c;
        const platform::Vec2 at(64.0f + 128.0f * static_cast<float>(c),
                                36.0f + 72.0f * static_cast<float>(r));
        platform::SceneObject& cell = element(scene, root, "Cell", at, {124, 68});
        cell.addComponent<platform::Image>().color = {0.2f, 0.3f, 0.5f, 1.0f};
        element(scene, cell, "Icon", at + platform::Vec2(-50, 0), {20, 20})
            .addComponent<platform::Image>()
            .sprite = platform::Ref(*icon);
        auto& french = element(scene, cell, "Fr", at + platform::Vec2(10, 16), {100, 30})
                           .addComponent<platform::Text>();
        french.text = std::string(kFrench[i % 5]) + " n° " + std::to_string(i);
        french.fontSize = 14;
        auto& arabic = element(scene, cell, "Ar", at + platform::Vec2(10, -16), {100, 30})
                           .addComponent<platform::Text>();
        arabic.text = std::string(kArabic[i % 5]) + " - " + std::to_string(i);
        arabic.fontSize = 14;
        auto& fill = element(scene, cell, "Fill", at + platform::Vec2(52, 24), {16, 16})
                         .addComponent<platform::Image>();
        fill.setFillAmount(static_cast<float>(i % 10) / 10.0f + 0.05f);
        elements += 5;
      }
    }
    for (int i = 0; i < 3; ++i) engine.step();  // layouts cached, atlas filled
  }

  void drawInto(platform::InterfaceBatcher& batcher) {
    auto& drawing = *world.engine().service<platform::CanvasDrawing>();
    drawing.beginDrawing();
    platform::RenderCommandWriter out(commands);
    drawing.drawOverlay(out);
    out.finish();
    batcher.build(commands, true);
  }

  double glyphs() const {
    std::size_t n = 0;
    for (const platform::RenderCommand& c : commands) {
      if (const auto* run = std::get_if<platform::DrawGlyphRunCommand>(&c)) n += run->glyphs.size();
    }
    return static_cast<double>(n);
  }
};

void BM_UiBuild(benchmark::State& state) {
  Canvas canvas;
  platform::InterfaceBatcher batcher;
  for (int i = 0; i < 3; ++i) canvas.drawInto(batcher);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    batcher.build(canvas.commands, true);
    benchmark::DoNotOptimize(batcher.vertices().data());
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_frame", 1, before, after);
  state.counters["elements"] = static_cast<double>(canvas.elements);
  state.counters["draws"] = static_cast<double>(batcher.batches().size());
  state.counters["quads"] = static_cast<double>(batcher.quadCount());
  state.counters["glyphs"] = canvas.glyphs();
}
BENCHMARK(BM_UiBuild)->Name("ui_build")->Unit(benchmark::kMicrosecond);

void BM_UiCanvasFrame(benchmark::State& state) {
  Canvas canvas;
  platform::InterfaceBatcher batcher;
  for (int i = 0; i < 3; ++i) canvas.drawInto(batcher);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    canvas.drawInto(batcher);
    benchmark::DoNotOptimize(batcher.vertices().data());
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_frame", 1, before, after);
  state.counters["draws"] = static_cast<double>(batcher.batches().size());
  state.counters["glyphs"] = canvas.glyphs();
}
BENCHMARK(BM_UiCanvasFrame)->Name("ui_canvas_frame")->Unit(benchmark::kMicrosecond);

// The same quads, already placed, written into one vertex buffer.
struct HandQuad {
  std::array<platform::Vec2, 4> corners;
  std::array<platform::Vec2, 4> uv;
  std::uint32_t color;
  float textured;
};

void BM_UiBuild_baseline(benchmark::State& state) {
  Canvas canvas;
  platform::InterfaceBatcher batcher;
  canvas.drawInto(batcher);
  std::vector<HandQuad> quads;
  const auto v = batcher.vertices();
  for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
    HandQuad q{};
    for (std::size_t k = 0; k < 4; ++k) {
      q.corners[k] = platform::Vec2(v[i + k].position);
      q.uv[k] = v[i + k].uv;
    }
    q.color = v[i].color;
    q.textured = v[i].textured;
    quads.push_back(q);
  }
  std::vector<platform::InterfaceVertex> out(quads.size() * 4);
  const platform::Vec4 clip(-3e38f, -3e38f, 3e38f, 3e38f);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    platform::InterfaceVertex* w = out.data();
    for (const HandQuad& q : quads) {
      for (std::size_t k = 0; k < 4; ++k) {
        *w++ = platform::InterfaceVertex{
            platform::Vec3(q.corners[k], 0.0f), q.uv[k], q.corners[k], q.color, q.textured, clip};
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_frame", 1, before, after);
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_UiBuild_baseline)->Name("ui_build_baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
