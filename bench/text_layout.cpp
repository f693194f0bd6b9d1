// text_layout: one label of the shipped fonts laid out again and again into the same
// TextLayout, every glyph already in the atlas (French with rich-text tags and shaped Arabic,
// wrapped over three lines), with allocations per layout, which must stay at zero.
// text_layout_baseline: the same label taken from its TextLayoutCache, what an unchanged label
// costs a frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/text/TextSystem.h"

namespace {

platform::TextSettings label() {
  platform::TextSettings s;
  s.text =
      "La <b>Lune</b> tourne autour de la Terre : <color=#ffcc00>pleine lune</color>, "
      "<i>premier quartier</i> ; ﻥﺍﺮﺘﻗﻹﺍ ﻭﺃ ﻕﺎﺤﻤﻟﺍ";
  s.fontSize = 24;
  s.size = {400.0f, 200.0f};
  s.alignment = platform::TextAlignment::MiddleCenter;
  return s;
}

void report(benchmark::State& state, std::size_t before, std::size_t after, std::size_t glyphs) {
  const double perLayout =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.counters["allocs_per_layout"] = perLayout;
  state.counters["glyphs"] = static_cast<double>(glyphs);
  if (perLayout != 0.0) state.SkipWithError("a steady layout allocated");
}

void BM_TextLayout(benchmark::State& state) {
  platform::Log log;
  platform::TextSystem text(log);
  text.setFontFolder(KITAB_BENCH_CONTENT_DIR "/fonts");
  const platform::TextSettings settings = label();
  platform::TextLayout out;
  text.layOut(settings, out);  // rasterises the glyphs and sizes the buffers
  text.layOut(settings, out);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    text.layOut(settings, out);
    benchmark::DoNotOptimize(out.glyphs.data());
  }
  report(state, before, bench::allocations(), out.glyphs.size());
}
BENCHMARK(BM_TextLayout)->Name("text_layout")->Unit(benchmark::kMicrosecond);

void BM_TextLayout_baseline(benchmark::State& state) {
  platform::Log log;
  platform::TextSystem text(log);
  text.setFontFolder(KITAB_BENCH_CONTENT_DIR "/fonts");
  const platform::TextSettings settings = label();
  platform::TextLayoutCache cache;
  cache.get(text, settings);
  const std::size_t before = bench::allocations();
  std::size_t glyphs = 0;
  for (auto _ : state) {
    glyphs = cache.get(text, settings).glyphs.size();
    benchmark::DoNotOptimize(glyphs);
  }
  report(state, before, bench::allocations(), glyphs);
}
BENCHMARK(BM_TextLayout_baseline)->Name("text_layout_baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
