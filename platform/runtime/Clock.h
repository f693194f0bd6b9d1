// Clock: the game time of one run. The frame time is the time in seconds since the previous
// frame; time counts from the start of the run. Headless runs step with a fixed frame time,
// so runs are reproducible. The target frame rate is a setting that a windowed run's frame
// pacing honours (−1: the platform's default).
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  float deltaTime() const { return deltaTime_; }
  // Time at the start of this frame, in seconds since the run began.
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  std::uint64_t frameCount() const { return frameCount_; }

  float fixedFrameTime() const { return fixedFrameTime_; }
  void setFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }

  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // The engine begins each frame with the time that has passed.
  void beginFrame(float deltaSeconds) {
    deltaTime_ = deltaSeconds;
    time_ += deltaSeconds;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0;
  double time_ = 0;
  std::uint64_t frameCount_ = 0;
  float fixedFrameTime_ = 1.0f / 60.0f;
  int targetFrameRate_ = -1;
};

}  // namespace platform
