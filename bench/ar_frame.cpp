// The main thread's cost of one AR frame at 640 x 480: the AR lesson (ar_corps_humain) with the
// heart's page tracked, its level standing on the page, drawn by the GL device offscreen, with a
// camera picture of 640 x 480 behind it. ar_frame: a new picture every frame (its bytes handed
// to the texture and uploaded), the pose applied, the frame submitted. ar_frame_baseline: the
// same frame with a static background (the same picture stays up, nothing is uploaded).
// ar_frame/camera_30fps (no baseline): a camera's 30 pictures a second under 60 frames a second,
// a new picture every other frame, as the lessons run on a tablet. All three
// are the main thread's CPU time: the rasteriser's threads are not counted, and each frame's
// glFinish runs outside the timed part. Without a GL device the program says so and registers
// nothing.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GpuContent.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerSource.h"
#include "platform/core/Log.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace platform;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const char* const kContent = KITAB_BENCH_CONTENT_DIR;

// Stands for the camera: every frame the page is seen again, a little moved, and the picture is
// either a new one or the same one again.
class BenchCamera final : public TrackerSource {
 public:
  // A new picture every `every` frames; 0: one picture for good.
  explicit BenchCamera(int every) : every_(every) {
    for (auto& p : pictures_) {
      p.width = kWidth;
      p.height = kHeight;
      p.camera = CameraIntrinsics::fromFieldOfView(kWidth, kHeight);
      p.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    }
    for (std::size_t i = 0; i < pictures_[0].rgba.size(); ++i) {
      pictures_[0].rgba[i] = static_cast<std::uint8_t>(i * 7 % 256);
      pictures_[1].rgba[i] = static_cast<std::uint8_t>(i * 13 % 256);
    }
  }

  void poll(double, const ObjectTracker&, std::vector<TrackingEvent>& out) override {
    ++frame_;
    if (frame_ == 1 || (every_ > 0 && frame_ % static_cast<std::uint64_t>(every_) == 0)) {
      CameraImage& p = pictures_[frame_ % 2];
      p.number = frame_;
      shown_ = &p;
    }
    TargetPose pose;
    pose.position = Vec3(0.01f * static_cast<float>(frame_ % 3), 0.0f, 0.45f);
    pose.rotation = fromEuler(Vec3(-65.0f, static_cast<float>(frame_ % 5), 0.0f));
    pose.pageWidth = 0.21f;
    out.emplace_back(TrackingEvent::Kind::Found, "ar_coeur", std::string(), pose);
  }
  const CameraImage* image() const override { return shown_; }

 private:
  int every_;
  std::uint64_t frame_ = 0;
  CameraImage pictures_[2];
  const CameraImage* shown_ = nullptr;
};

void BM_ArFrame(benchmark::State& state, int newPictureEvery) {
  std::string failure;
  std::optional<bench::GpuContent> content =
      bench::openGpuContent(kContent, kWidth, kHeight, failure);
  if (!content) {
    state.SkipWithError(failure.c_str());
    return;
  }
  Engine& engine = content->engine();
  GlRenderDevice* gl = content->gl;
  BenchCamera camera(newPictureEvery);
  engine.service<Tracker>()->setSource(&camera);
  engine.scenes().loadScene(std::string_view("ar_corps_humain"));
  // The level loads on the first sighting and stands on the page from then on.
  for (int i = 0; i < 60 && engine.isRunning(); ++i) engine.step();
  glFinish();
  if (engine.scenes().findByName("ar_coeur") == nullptr) {
    state.SkipWithError("the heart's level did not load");
    engine.service<Tracker>()->setSource(nullptr);
    return;
  }
  for (auto _ : state) {
    engine.step();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  const GlFrameStats& stats = gl->lastFrameStats();
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["draw_calls"] = stats.drawCalls;
  engine.service<Tracker>()->setSource(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::string reason = bench::noGlDeviceReason(kWidth, kHeight); !reason.empty()) {
    std::fprintf(stderr, "ar_frame: skipped, no GL device can be made here: %s\n", reason.c_str());
  } else {
    benchmark::RegisterBenchmark("ar_frame", BM_ArFrame, 1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ar_frame_baseline", BM_ArFrame, 0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ar_frame/camera_30fps", BM_ArFrame, 2)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
