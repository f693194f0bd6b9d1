// Playback: the transport of one player (an audio source, a video player): stopped, playing
// or paused, and a position in seconds. A plain value with no clock of its own; its owner
// advances it by the frame time against its clip's length.
#pragma once

namespace platform {

enum class PlayState { Stopped, Playing, Paused };

struct PlaybackStep {
  bool ended = false;  // a non-looping clip reached its end and stopped
  int wraps = 0;       // times a looping clip went back to its start
};

class Playback {
 public:
  PlayState state() const { return state_; }
  bool isPlaying() const { return state_ == PlayState::Playing; }
  bool isPaused() const { return state_ == PlayState::Paused; }
  double position() const { return position_; }

  // Stopped: starts at the position (0 unless sought); paused: resumes; playing: restarts.
  void play();
  void pause();    // only a playing transport pauses; the position is kept
  void unpause();  // only a paused transport resumes
  void stop();     // rewinds to 0
  // Moves to `seconds`, kept within 0..length (bad numbers read as 0).
  void seek(double seconds, double length);

  // Moves a playing transport on by `seconds`. At the end a looping clip wraps and any
  // other stops and rewinds; a clip with no length always ends.
  PlaybackStep advance(double seconds, double length, bool loop);

 private:
  PlayState state_ = PlayState::Stopped;
  double position_ = 0;
};

}  // namespace platform
