/*
 * Drives the engine from a window, one step per pass of the loop in run. Each pass asks the hooks,
 * then takes the window's events, then steps the engine and sleeps out the rest of the period. The
 * focus flag set while taking events decides whether the pass steps or only waits, and a close
 * goes through the application's quit, which ends the loop once the engine stops running.
 */
#include "platform/host/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

namespace {
// How long a paused run sleeps between looks at its window.
constexpr double kPausedWaitSeconds = 0.1;
}  // namespace

WindowHost::WindowHost(Window& window, ScreenSetup screen, WindowRunSettings settings)
    : Host(screen),
      window_(window),
      settings_(std::move(settings)),
      pacer_(settings_.platformFrameRate) {}

// With a limit of 0.1, a stall of 2 seconds gives 0.1 and a frame of 0.016 stays 0.016. The
// negated test also turns a NaN into 0.
double WindowHost::frameTimeFor(double wallSeconds, double maxFrameSeconds) {
  if (!(wallSeconds > 0.0)) return 0.0;  // a clock that stood still or stepped back
  return std::min(wallSeconds, maxFrameSeconds);
}

double WindowHost::now() const {
  if (settings_.now) return settings_.now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A frame that overran its period asks for a negative wait, such as 0.02 - 0.03, and goes on at
// once.
void WindowHost::sleepFor(double seconds) const {
  if (!(seconds > 0.0)) return;
  if (settings_.sleep) {
    settings_.sleep(seconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool WindowHost::takeEvents() {
  Application& application = engine().application();
  const WindowEvents events = window_.pollEvents();
  // Leaving the orientation unset lets the new size decide it: 720x1280 gives Portrait, whatever
  // the earlier setup asked for.
  if (events.resized) setScreen(ScreenSetup{*events.resized, std::nullopt});
  if (events.focused) {
    if (!*events.focused && !application.isPaused()) {
      // Marks the pause as the host's own, so that returning focus does not lift a pause the
      // application was already in.
      pausedForFocus_ = true;
      application.setPaused(true);
    } else if (*events.focused && pausedForFocus_) {
      pausedForFocus_ = false;
      application.setPaused(false);
    }
  }
  if (events.closeRequested) application.quit();
  // A close is honoured even while paused: the quit needs one more frame to run.
  return !pausedForFocus_ || application.quitRequested();
}

RunOutcome WindowHost::run(const RunHooks& hooks, std::uint64_t maxFrames) {
  if (!isOpen()) return {RunEnd::Failed, 0};
  Engine& run = engine();
  const auto outcome = [&run](RunEnd end) { return RunOutcome{end, run.clock().frameCount()}; };
  run.application().setDeviceType(window_.deviceType());
  if (firstScene_.empty()) {
    run.scenes().loadScene(0);
  } else {
    run.scenes().loadScene(firstScene_);
  }
  double last = now();
  std::uint64_t frames = 0;
  // Passes spent waiting without focus do not count towards maxFrames, though the hooks are still
  // asked in them.
  while (frames < maxFrames && run.isRunning()) {
    // The frame's period counts from here: the tour and the events are part of its work.
    const double start = now();
    if (hooks.beforeFrame && !hooks.beforeFrame()) return outcome(RunEnd::Failed);
    if (hooks.finished && hooks.finished()) return outcome(RunEnd::Finished);
    if (!takeEvents()) {
      window_.waitForEvents(kPausedWaitSeconds);
      last = now();  // the pause is not game time
      continue;
    }
    const bool fixed = settings_.fixedFrameTime > 0.0;
    const double frameTime =
        fixed ? settings_.fixedFrameTime : frameTimeFor(start - last, settings_.maxFrameSeconds);
    // Frame time runs from start to start, so the sleep below is counted in the next frame's time.
    last = start;
    run.step(static_cast<float>(frameTime));
    ++frames;
    const double work = now() - start;
    if (observer_) observer_({start, work, run.clock().timeAsDouble()});
    sleepFor(fixed ? settings_.fixedFrameTime - work
                   : pacer_.waitBeforeNextFrame(run.clock().targetFrameRate(), work));
  }
  if (!run.isRunning()) {
    if (hooks.afterEnd && !hooks.afterEnd()) return outcome(RunEnd::Failed);
    return outcome(RunEnd::Quit);
  }
  return outcome(RunEnd::FrameLimit);
}

}  // namespace platform
