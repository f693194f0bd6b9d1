/*
 * Walks through a job's whole life inside one start call: allocate buffers, schedule, wait, read,
 * release. The job holds only spans, so the local buffers must outlive it.
 */
#include "app/rendering/jobdemo.h"

#include <cstdio>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeBuffer.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::Vec3;

void jobdemo::VelocityJob::Execute() const {
  // Stops at the shorter span, so unequal lengths cannot run past either end.
  for (std::size_t i = 0; i < position.size() && i < velocity.size(); ++i) {
    position[i] = position[i] + velocity[i] * deltaTime;
  }
}

void jobdemo::describe(platform::TypeBuilder<jobdemo>& t) {
  t.name("jobdemo");
}

std::string jobdemo::format(Vec3 v) {
  char text[96];
  // Text longer than 95 characters is cut off rather than overrunning the array.
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
  return text;
}

void jobdemo::start() {
  platform::JobSystem* jobs = service<platform::JobSystem>();
  if (jobs == nullptr) return;
  platform::NativeBuffer<Vec3> position(kCount);
  platform::NativeBuffer<Vec3> velocity(kCount);
  for (Vec3& v : velocity.span()) v = Vec3(0.0f, 10.0f, 0.0f);

  const VelocityJob job{velocity.span(), position.span(), engine().clock().deltaTime()};
  // Waiting at once makes the read and the releases below valid. With a frame time of 0.02 s, each
  // position gains 10 * 0.02 = 0.2 in y.
  jobs->schedule(job).complete();

  log().info(format(position[0]));
  position.release();
  velocity.release();
}

}  // namespace app
