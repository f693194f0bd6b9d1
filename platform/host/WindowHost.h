// WindowHost: the run loop of a window. From build index 0 it runs the engine in real time:
// each frame's time is the wall clock's since the last one, clamped to maxFrameSeconds so
// that a stall (a debugger's break, a window being dragged) slows the lesson down instead of
// jumping it forward, and the frames keep to the application's target frame rate through the
// frame pacer (the swap's wait for the display, when vsync is on, is part of a frame's time, so
// the two never wait twice). Before each frame it reads the window's events: a new size becomes
// the screen (the canvases lay out again), the loss of the keyboard's focus pauses the
// application (components hear onApplicationPause) and stops the frames until it comes back,
// and a close asks the application to quit, so the run ends through the application's own quit
// path. A run may instead step a fixed frame time, paced to the wall clock (fixedFrameTime).
// The hooks are asked as HeadlessHost asks them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/FramePacer.h"
#include "platform/host/Host.h"
#include "platform/host/RunHooks.h"
#include "platform/host/Window.h"

namespace platform {

struct WindowRunSettings {
  // The longest frame time the engine is given.
  double maxFrameSeconds = 0.1;
  // What a target frame rate of −1 stands for.
  int platformFrameRate = FramePacer::kDefaultFrameRate;
  // Above 0: every frame is given this frame time, as a headless run gives it, and frames are
  // paced to one such period each on the wall clock, so a scripted run (a tour) plays live
  // and still takes the same frames as headless; a machine that cannot keep up plays it
  // slower than real time.
  double fixedFrameTime = 0.0;
  // Seconds of a monotonic clock, and a sleep; empty: the system's steady clock and sleep.
  std::function<double()> now;
  std::function<void(double)> sleep;
};

// One frame as the wall clock saw it, for whoever measures the pacing.
struct WallFrame {
  double start = 0;  // seconds of the run's clock when the frame began
  double work = 0;   // seconds the frame's step took, the swap included
  double gameTime = 0;
};

class WindowHost : public Host {
 public:
  WindowHost(Window& window, ScreenSetup screen, WindowRunSettings settings = {});

  // Loads build index 0 (or the first scene set) and runs at most `maxFrames` frames; Failed
  // when nothing is open.
  RunOutcome run(const RunHooks& hooks, std::uint64_t maxFrames);

  // The scene a run starts from, by name, instead of build index 0.
  void setFirstScene(std::string name) { firstScene_ = std::move(name); }

  // Hears every frame after it ran.
  void setFrameObserver(std::function<void(const WallFrame&)> observer) {
    observer_ = std::move(observer);
  }

  // The game time the engine is given for a frame that took `wallSeconds`.
  static double frameTimeFor(double wallSeconds, double maxFrameSeconds);

 private:
  double now() const;
  void sleepFor(double seconds) const;
  // Takes the window's events; false while the run is paused for lack of focus.
  bool takeEvents();

  Window& window_;
  WindowRunSettings settings_;
  FramePacer pacer_;
  std::string firstScene_;
  bool pausedForFocus_ = false;
  std::function<void(const WallFrame&)> observer_;
};

}  // namespace platform
