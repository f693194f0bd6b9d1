#include "platform/audio/Playback.h"

#include <cmath>

namespace platform {

void Playback::play() {
  if (state_ == PlayState::Playing) position_ = 0;
  state_ = PlayState::Playing;
}

void Playback::pause() {
  if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void Playback::unpause() {
  if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void Playback::stop() {
  state_ = PlayState::Stopped;
  position_ = 0;
}

void Playback::seek(double seconds, double length) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (!(length > 0)) length = 0;
  position_ = seconds > length ? length : seconds;
}

PlaybackStep Playback::advance(double seconds, double length, bool loop) {
  PlaybackStep step;
  if (state_ != PlayState::Playing) return step;
  if (std::isfinite(seconds) && seconds > 0) position_ += seconds;
  if (!(length > 0)) {
    stop();
    step.ended = true;
    return step;
  }
  if (position_ < length) return step;
  if (loop) {
    const double turns = std::floor(position_ / length);
    position_ -= turns * length;
    if (position_ < 0 || position_ >= length) position_ = 0;  // rounding at the boundary
    step.wraps = turns > 1e6 ? 1000000 : static_cast<int>(turns);
  } else {
    stop();
    step.ended = true;
  }
  return step;
}

}  // namespace platform
