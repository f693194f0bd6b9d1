/*
 * Splits a frame's work in two around the job system. The update schedules one job that fills the
 * shared buffer in parallel, and the late update waits for it, copies the result and draws the
 * copy. The buffer lives from enabling to disabling, and the job sees it only through a span, so
 * each path that frees it must first complete the handle.
 */
#include "app/rendering/JobRender.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::Mat4;
using platform::Vec3;

// A point on a helix round the z axis: depth grows by 1 per 100 indices before scaling, and one
// turn takes about 628 of them. At time 0 and scale 3, index 100 has a = 1 and lies near (2.52,
// 1.62, 3). The instance also spins about its own position vector, 10 degrees a second with an
// offset of one degree per index. The scale spreads the positions but leaves the instance size at
// one.
Mat4 JobRender::RenderJob::instance(std::size_t i, float time, float scale) {
  const float a = static_cast<float>(i) / 100.0f;
  const Vec3 p = Vec3(std::sin(a + time), std::cos(a + time), a) * scale;
  return platform::trs(p, platform::angleAxis(time * 10.0f + static_cast<float>(i), p),
                       platform::kVec3One);
}

void JobRender::RenderJob::Execute(std::size_t i) const {
  output[i] = instance(i, time, scale);
}

void JobRender::describe(platform::TypeBuilder<JobRender>& t) {
  using platform::FieldAccess;
  t.name("JobRender");
  t.field("mesh", &JobRender::mesh);
  t.field("computeSize", &JobRender::computeSize);
  t.field("batchSize", &JobRender::batchSize);
  t.field("scale", &JobRender::scale);
  t.field("mat", &JobRender::mat);
  t.readOnly<int>("output", [](const JobRender& j) { return static_cast<int>(j.output.size()); });
  t.readOnly<bool>("handleCalculate",
                   [](const JobRender& j) { return j.handleCalculate.isCompleted(); });
  t.readOnly<int>("matrices",
                  [](const JobRender& j) { return static_cast<int>(j.matrices.size()); });
}

JobRender::JobRender(const JobRender& other)
    : platform::Component(other),
      mesh(other.mesh),
      computeSize(other.computeSize),
      batchSize(other.batchSize),
      scale(other.scale),
      mat(other.mat) {}

JobRender::~JobRender() {
  finishAndRelease();
}

void JobRender::onEnable() {
  // A negative size from the data means no instances rather than a failed allocation.
  const std::size_t size = static_cast<std::size_t>(std::max(computeSize, 0));
  output = platform::NativeBuffer<Mat4>(size);
  // Same length as the buffer, because the late update copies the whole buffer into it without
  // checking for room.
  matrices.assign(size, Mat4(0.0f));
}

void JobRender::update() {
  platform::JobSystem* jobs = service<platform::JobSystem>();
  if (jobs == nullptr || !output.isCreated()) return;
  // Normally completed in late work already; never let two frames' jobs write at once.
  handleCalculate.complete();
  // The buffer, not computeSize, bounds the indices: data may change the size after enabling.
  const RenderJob job{engine().clock().time(), output.span(), scale};
  // The handle is kept so that the late update, the next update or a release can wait for this
  // job.
  handleCalculate =
      jobs->scheduleParallel(static_cast<std::int64_t>(output.size()), batchSize, job);
}

void JobRender::lateUpdate() {
  if (!output.isCreated()) return;
  // Must come before the copy, or matrices still being written would be read.
  handleCalculate.complete();
  std::copy(output.span().begin(), output.span().end(), matrices.begin());
  platform::Graphics* graphics = service<platform::Graphics>();
  if (graphics == nullptr) return;
  graphics->drawMeshInstanced(mesh, 0, mat, matrices, drawnInstances());
}

int JobRender::drawnInstances() const {
  // The matrices keep their length after a release, so the smaller size counts. With the default
  // 100000 in both, the per-draw limit decides and 1023 are drawn.
  const std::size_t n = std::min(matrices.size(), output.size());
  return static_cast<int>(
      std::min(n, static_cast<std::size_t>(platform::Graphics::kMaxInstancesPerDraw)));
}

void JobRender::onDisable() {
  finishAndRelease();
}

void JobRender::onDestroy() {
  finishAndRelease();
}

// Shared by disabling, destruction and the destructor, so it can run more than once for one
// component.
void JobRender::finishAndRelease() {
  // Workers may still be writing into the buffer: wait for them before freeing it.
  handleCalculate.complete();
  handleCalculate = platform::JobHandle();
  output.release();
}

}  // namespace app
