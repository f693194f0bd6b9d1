/*
 * Adds the job service once: the default overload forwards its worker count, and a later call's
 * count is ignored.
 */
#include "platform/jobs/InstallJobs.h"

#include "platform/jobs/JobSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installJobs(Engine& engine) {
  installJobs(engine, JobSystem::defaultWorkerCount());
}

void installJobs(Engine& engine, int workerCount) {
  if (engine.service<JobSystem>() != nullptr) return;
  engine.addService<JobSystem>(workerCount);
}

}  // namespace platform
