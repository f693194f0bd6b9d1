/*
 * Steps an opened engine until a hook, a quit or the frame limit ends the run, and reports which
 * it was with the engine's frame count.
 */
#include "platform/host/HeadlessHost.h"

namespace platform {

RunOutcome HeadlessHost::run(const RunHooks& hooks, std::uint64_t maxFrames) {
  if (!isOpen()) return {RunEnd::Failed, 0};
  Engine& run = engine();
  const auto outcome = [&run](RunEnd end) { return RunOutcome{end, run.clock().frameCount()}; };
  run.scenes().loadScene(0);
  for (std::uint64_t frame = 0; frame < maxFrames && run.isRunning(); ++frame) {
    if (hooks.beforeFrame && !hooks.beforeFrame()) return outcome(RunEnd::Failed);
    if (hooks.finished && hooks.finished()) return outcome(RunEnd::Finished);
    run.step();
  }
  // Checked before the limit is reported, so quitting in the last allowed frame gives Quit, not
  // FrameLimit.
  if (!run.isRunning()) {
    if (hooks.afterEnd && !hooks.afterEnd()) return outcome(RunEnd::Failed);
    return outcome(RunEnd::Quit);
  }
  return outcome(RunEnd::FrameLimit);
}

}  // namespace platform
