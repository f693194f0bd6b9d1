// HeadlessHost: the run loop without a window: from build index 0 it steps frames of the
// engine's fixed frame time, as fast as the machine allows and never waiting on the wall
// clock, so a run is the same on every machine. Before each frame it asks the hooks whether
// the run failed or finished; it ends there, when the application quits (then the afterEnd
// hook is asked) or after a number of frames. Devices it is given are connected as for any
// host; without them it runs on the scripted and recording defaults. Main thread only.
#pragma once

#include <cstdint>

#include "platform/host/Host.h"
#include "platform/host/RunHooks.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  using Host::Host;

  // Loads build index 0 and runs at most `maxFrames` frames; Failed when nothing is open.
  RunOutcome run(const RunHooks& hooks, std::uint64_t maxFrames);
};

}  // namespace platform
