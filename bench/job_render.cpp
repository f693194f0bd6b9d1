// One full engine frame of JobRender with 100,000 instance matrices: scheduled in the frame's
// update, computed on the job system's workers in batches of 100 while the frame goes on,
// completed in late work, copied and drawn (1023 instances) into the recording device.
// Against the same frame with the matrices computed on the main thread in one loop
// (`job_render_serial`), which the report shows as the speed-up of the job system. Both
// report allocations per frame, which the steady state must keep at zero.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/rendering/InstallRenderingEffects.h"
#include "app/rendering/JobRender.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr int kMatrices = 100000;

// The same component with the job's body run on the main thread, index by index.
class SerialJobRender : public app::JobRender {
 public:
  void update() override {
    if (!output.isCreated()) return;
    const RenderJob job{engine().clock().time(), output.span(), scale};
    for (std::size_t i = 0; i < output.size(); ++i) job.Execute(i);
  }
};

template <class Spiral>
void runFrames(benchmark::State& state) {
  bench::EngineWorld world;
  platform::Engine& engine = world.engine();
  app::installRenderingEffects(engine);
  platform::RenderSystem& render = *engine.service<platform::RenderSystem>();
  const auto* shader = render.shaders().find(platform::kShaderLit);
  auto material = std::make_unique<platform::Material>(*shader);
  material->setEnableInstancing(true);

  world.scene().createObject("Camera").addComponent<platform::Camera>();
  platform::SceneObject& host = world.scene().createObject("Spiral");
  host.setActive(false);
  auto& spiral = host.addComponent<Spiral>();
  spiral.computeSize = kMatrices;
  spiral.mesh = render.primitive(platform::PrimitiveType::Cube);
  spiral.mat = platform::Ref<platform::Material>(material.get());
  host.setActive(true);
  for (int i = 0; i < 3; ++i) engine.step();  // storage grows to its steady size

  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    engine.step();
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_matrix", kMatrices, before, after);
  state.counters["instances"] = render.recorder().frames().front().instanceCount();
  state.counters["threads"] =
      static_cast<double>(engine.service<platform::JobSystem>()->workerCount() + 1);
}

void BM_JobRender(benchmark::State& state) {
  runFrames<app::JobRender>(state);
}
BENCHMARK(BM_JobRender)->Name("job_render")->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_JobRenderSerial(benchmark::State& state) {
  runFrames<SerialJobRender>(state);
}
BENCHMARK(BM_JobRenderSerial)
    ->Name("job_render_serial")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
