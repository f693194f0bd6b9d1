// What a host's run loop asks of whoever follows the run (a tour player), and how a run
// ended. Hooks left empty are not asked. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

struct RunHooks {
  // Before each frame; false stops the run as failed.
  std::function<bool()> beforeFrame;
  // Before each frame, after beforeFrame; true stops the run as finished.
  std::function<bool()> finished;
  // Once the application has quit; false fails the run.
  std::function<bool()> afterEnd;
};

enum class RunEnd {
  Quit,        // the application quit (and afterEnd, if any, agreed)
  Finished,    // the finished hook said so
  Failed,      // beforeFrame or afterEnd said no, or the host had no content open
  FrameLimit,  // the frame limit was reached with the application still running
};

struct RunOutcome {
  RunEnd end = RunEnd::Failed;
  std::uint64_t frames = 0;  // frames the engine ran
};

}  // namespace platform
