// Adds the engine's JobSystem service. The engine owns it; it has no frame work of its own,
// since every job is completed by the component that scheduled it, and registers no
// component types. Call from the main thread before the first frame; calling again keeps
// the system already installed.
#pragma once

namespace platform {

class Engine;

// Workers: hardware threads minus one, at least one.
void installJobs(Engine& engine);
// An explicit worker count, for tests and small machines.
void installJobs(Engine& engine, int workerCount);

}  // namespace platform
