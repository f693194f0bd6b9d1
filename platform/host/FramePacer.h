// FramePacer: how long a windowed run waits before its next frame so that it keeps to the
// clock's target frame rate. It is told the target (−1: the platform's default) and how long
// the last frame took on the wall clock, and answers with what is left of the frame's period.
// A frame that ran long is not made up for: the next one waits its whole period again, so a
// slow frame never makes the following ones hurry. Headless runs step a fixed frame time and
// never ask it. A plain value; any thread.
#pragma once

namespace platform {

class FramePacer {
 public:
  // What a target of −1 means when the platform says nothing else.
  static constexpr int kDefaultFrameRate = 60;

  // `platformDefaultRate` is the rate a target below 1 stands for; 0 or less: unpaced (frames
  // come as fast as the display lets them).
  explicit FramePacer(int platformDefaultRate = kDefaultFrameRate)
      : defaultRate_(platformDefaultRate) {}

  int platformDefaultRate() const { return defaultRate_; }
  // The frame rate a target stands for: the target itself when it is 1 or more, else the
  // platform's default; 0 means unpaced.
  int effectiveRate(int targetFrameRate) const;
  // Seconds from the start of one frame to the start of the next; 0 when unpaced.
  double framePeriod(int targetFrameRate) const;
  // Seconds to wait before the next frame when the last one took `lastFrameSeconds`: what is
  // left of the period, 0 when the frame took all of it or more. A negative or not-a-number
  // duration (a clock that stepped back) counts as none.
  double waitBeforeNextFrame(int targetFrameRate, double lastFrameSeconds) const;

 private:
  int defaultRate_;
};

}  // namespace platform
