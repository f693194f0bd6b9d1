// VideoPlayer: a component that plays a VideoClip. It advances with the game time in its late
// per-frame work, only while enabled on an active object: a disabled player holds where it
// is. play() starts a stopped player and resumes a paused one (a playing one goes on);
// pause() keeps the position; stop() rewinds. endReached is raised once when playback
// reaches the end of the clip, after the player has stopped and rewound; a looping player
// raises it in each frame in which it wrapped and goes on playing. Stopping raises nothing.
// Play-on-awake starts a stopped player each time it is enabled. Main thread only.
#pragma once

#include "platform/audio/Playback.h"
#include "platform/audio/VideoClip.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {

template <class T>
class TypeBuilder;

class VideoPlayer final : public Component {
 public:
  VideoPlayer() = default;
  // A copy has the original's settings, stopped at 0 and with no subscribers.
  VideoPlayer(const VideoPlayer& other);

  Ref<VideoClip> clip() const { return clip_; }
  // A different clip stops the player first.
  void setClip(Ref<VideoClip> clip);
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool isLooping() const { return looping_; }
  void setLooping(bool loop) { looping_ = loop; }

  // Does nothing without a clip of some length.
  void play();
  void pause() { playback_.pause(); }
  void stop() { playback_.stop(); }

  bool isPlaying() const { return playback_.isPlaying(); }
  bool isPaused() const { return playback_.isPaused(); }
  float time() const { return static_cast<float>(playback_.position()); }
  void setTime(float seconds);

  // Raised with this player when playback reaches the end of the clip.
  Notification<VideoPlayer&> endReached;

  void onEnable() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<VideoPlayer>& t);

 private:
  double clipLength() const { return clip_ ? clip_->length() : 0.0; }

  Ref<VideoClip> clip_;
  bool playOnAwake_ = true;
  bool looping_ = false;
  Playback playback_;
};

}  // namespace platform
