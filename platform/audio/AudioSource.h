// AudioSource: a component that plays an AudioClip. play() starts a stopped source (from the
// beginning unless its time was set), resumes a paused one and restarts a playing one;
// pause() keeps the position, stop() rewinds. Mute silences without stopping: a muted source
// keeps playing and advancing. The engine's AudioMixer advances every source with the game
// time after the late per-frame work; a disabled source, or one on an inactive object, holds
// where it is and is silent. Play-on-awake starts a stopped source each time it is enabled.
// Main thread only.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Playback.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

template <class T>
class TypeBuilder;

class AudioSource final : public Component {
 public:
  AudioSource() = default;
  // A copy has the original's settings, stopped at 0.
  AudioSource(const AudioSource& other);

  Ref<AudioClip> clip() const { return clip_; }
  // A different clip stops the source first.
  void setClip(Ref<AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float volume);  // kept within 0..1
  bool mute() const { return mute_; }
  void setMute(bool mute) { mute_ = mute; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

  // Does nothing without a clip of some length.
  void play();
  void pause() { playback_.pause(); }
  void unPause() { playback_.unpause(); }
  void stop() { playback_.stop(); }

  bool isPlaying() const { return playback_.isPlaying(); }
  bool isPaused() const { return playback_.isPaused(); }
  float time() const { return static_cast<float>(playback_.position()); }
  double timeAsDouble() const { return playback_.position(); }
  // Seeks within the clip (0 without one).
  void setTime(float seconds);

  // Playing, running, unmuted, with some volume and a clip: what the mix hears.
  bool audible() const;
  // For the mixer: moves the position on by the frame time.
  void advance(double seconds);

  void awake() override;
  void onEnable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<AudioSource>& t);

 private:
  double clipLength() const { return clip_ ? clip_->length() : 0.0; }

  Ref<AudioClip> clip_;
  float volume_ = 1;
  bool mute_ = false;
  bool loop_ = false;
  bool playOnAwake_ = true;
  Playback playback_;
};

}  // namespace platform
