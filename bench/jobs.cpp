// The job system's frame: 100,000 instance matrices computed in batches of 100 on every
// worker, scheduled and completed once per frame. Compared, in the same run, with a plain
// oneTBB parallel_for of the same kernel (the baseline) and with the kernel in one loop on
// one thread (`_serial`, which the report shows as the speed-up).
#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <cstddef>
#include <span>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/math/Matrix.h"
#include "platform/jobs/InstallJobs.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeBuffer.h"

namespace {

using platform::Mat4;
using platform::Vec3;

constexpr std::size_t kMatrices = 100000;
constexpr std::int64_t kBatch = 100;
constexpr float kScale = 3.0f;
constexpr float kFrameTime = 1.0f / 60.0f;

// A point on a spiral, turned about its own position's axis.
inline Mat4 instanceMatrix(std::size_t i, float time) {
  const float a = static_cast<float>(i) / 100.0f;
  const Vec3 p = Vec3(std::sin(a + time), std::cos(a + time), a) * kScale;
  return platform::trs(p, platform::angleAxis(time * 10.0f + static_cast<float>(i), p),
                       platform::kVec3One);
}

void setCounters(benchmark::State& state, std::size_t allocationsBefore) {
  bench::setCounters(state, "ns_per_matrix", static_cast<double>(kMatrices), allocationsBefore,
                     bench::allocations());
}

void BM_Jobs(benchmark::State& state) {
  bench::EngineWorld world;
  platform::installJobs(world.engine());
  platform::JobSystem& jobs = *world.engine().service<platform::JobSystem>();
  platform::NativeBuffer<Mat4> output(kMatrices);
  const std::span<Mat4> out = output.span();
  float time = 0.0f;
  jobs.schedule([] {}).complete();  // the first job starts the workers
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    time += kFrameTime;
    jobs.scheduleParallel(kMatrices, kBatch,
                          [out, time](std::size_t i) { out[i] = instanceMatrix(i, time); })
        .complete();
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
  state.counters["threads"] = static_cast<double>(jobs.workerCount() + 1);
}
BENCHMARK(BM_Jobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Jobs_baseline(benchmark::State& state) {
  platform::NativeBuffer<Mat4> output(kMatrices);
  const std::span<Mat4> out = output.span();
  float time = 0.0f;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    time += kFrameTime;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, kMatrices, kBatch),
                      [out, time](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t i = r.begin(); i < r.end(); ++i) {
                          out[i] = instanceMatrix(i, time);
                        }
                      });
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_Jobs_baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Jobs_serial(benchmark::State& state) {
  platform::NativeBuffer<Mat4> output(kMatrices);
  const std::span<Mat4> out = output.span();
  float time = 0.0f;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    time += kFrameTime;
    for (std::size_t i = 0; i < kMatrices; ++i) out[i] = instanceMatrix(i, time);
    benchmark::ClobberMemory();
  }
  setCounters(state, before);
}
BENCHMARK(BM_Jobs_serial)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
