// Frame pacing of a windowed run. window_frame: ten seconds of the 3D model lesson played in an
// SDL window at 1280 x 720 at the application's target frame rate, drawn by the GL device on
// Mesa's software rasteriser; its time is the main thread's CPU time per frame, and its counters
// give the distribution of the intervals between frame starts on the wall clock (p50, p99, the
// longest after the first second and how many passed 50 ms after it). window_frame_baseline: the
// same lesson run headless with the recording device alone, 600 frames at a fixed frame time,
// timed the same way, so the ratio is what drawing into a window adds to each frame.
//
// Needs a display server: scripts/run-bench.sh runs this program under Xvfb when there is none.
// Without a window the window benchmark reports why and the baseline still runs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/kitab/Modules.h"
#include "platform/data/DataFaults.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/drivers/sdl/SdlInput.h"
#include "platform/drivers/sdl/SdlWindowEvents.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace platform;

constexpr const char* kLesson = "lesson_modele";
constexpr double kRunSeconds = 10.0;
constexpr std::uint64_t kHeadlessFrames = 600;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

EngineConfig quietConfig() {
  EngineConfig config;
  config.logToStandardOutput = false;
  config.settingsFile = std::filesystem::temp_directory_path() / "kitab-bench-settings.json";
  return config;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void BM_window_frame(benchmark::State& state) {
  std::string failure;
  SdlWindowOptions options;
  options.resizable = false;
  std::unique_ptr<GlContext> context = createSdlWindowContext(GlApi::Desktop, options, failure);
  if (!context) {
    state.SkipWithError(("no window: " + failure).c_str());
    return;
  }
  SdlInput input(context->windowId());
  SdlWindowEvents window(context->windowId(), &input);
  WindowHost host(window, ScreenSetup{window.size(), std::nullopt});
  DataFaults faults("build.json");
  if (!host.open(KITAB_BENCH_CONTENT_DIR, quietConfig(), kitab::programModules(), faults)) {
    state.SkipWithError("the content does not open");
    return;
  }
  GlDeviceOptions deviceOptions;
  deviceOptions.width = window.size().width;
  deviceOptions.height = window.size().height;
  auto device = GlRenderDevice::create(host.engine().log(), std::move(context), deviceOptions);
  if (!device) {
    state.SkipWithError("the window cannot be drawn in");
    return;
  }
  const std::string renderer = device->description();
  host.setRenderOutput(std::move(device));
  host.setFirstScene(kLesson);

  std::vector<double> starts;
  starts.reserve(2048);
  double cpu = 0.0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    const double cpuBefore = threadCpuSeconds();
    RunHooks hooks;
    hooks.finished = [&starts] {
      return !starts.empty() && starts.back() - starts.front() >= kRunSeconds;
    };
    host.setFrameObserver([&starts](const WallFrame& f) { starts.push_back(f.start); });
    const RunOutcome outcome = host.run(hooks, ~std::uint64_t{0});
    cpu = threadCpuSeconds() - cpuBefore;
    frames = outcome.frames;
    state.SetIterationTime(cpu / static_cast<double>(std::max<std::uint64_t>(frames, 1)));
  }
  std::vector<double> intervals;
  std::vector<double> settled;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const double ms = (starts[i] - starts[i - 1]) * 1000.0;
    intervals.push_back(ms);
    if (starts[i] - starts.front() >= 1.0) settled.push_back(ms);
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["p50_ms"] = percentile(intervals, 0.50);
  state.counters["p99_ms"] = percentile(intervals, 0.99);
  state.counters["max_after_1s_ms"] =
      settled.empty() ? 0.0 : *std::max_element(settled.begin(), settled.end());
  state.counters["over_50ms_after_1s"] = static_cast<double>(
      std::count_if(settled.begin(), settled.end(), [](double ms) { return ms > 50.0; }));
  state.SetLabel(renderer);
}
BENCHMARK(BM_window_frame)
    ->Name("window_frame")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_window_frame_baseline(benchmark::State& state) {
  HeadlessHost host(ScreenSetup{{1280, 720}, std::nullopt});
  DataFaults faults("build.json");
  if (!host.open(KITAB_BENCH_CONTENT_DIR, quietConfig(), kitab::programModules(), faults)) {
    state.SkipWithError("the content does not open");
    return;
  }
  Engine& engine = host.engine();
  engine.scenes().loadScene(kLesson);
  for (auto _ : state) {
    const double cpuBefore = threadCpuSeconds();
    for (std::uint64_t i = 0; i < kHeadlessFrames; ++i) engine.step();
    state.SetIterationTime((threadCpuSeconds() - cpuBefore) / static_cast<double>(kHeadlessFrames));
  }
}
BENCHMARK(BM_window_frame_baseline)
    ->Name("window_frame_baseline")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
