/*
 * Connects a clip and its settings to a Playback, which holds the state and position. awake()
 * signs the source in with the mixer and onDestroy() signs it out; in between, the mixer asks
 * audible(), mixes from the current position and only then calls advance().
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

// playback_ is left out on purpose, so it starts from its defaults.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      mute_(other.mute_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

void AudioSource::setClip(Ref<AudioClip> clip) {
  // Setting the same clip again must not interrupt it.
  if (clip == clip_ && clip_) return;
  playback_.stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  // Infinity and NaN both become 0, not full volume.
  volume_ = std::isfinite(volume) ? (volume < 0 ? 0 : (volume > 1 ? 1 : volume)) : 0;
}

void AudioSource::play() {
  if (!(clipLength() > 0)) return;
  playback_.play();
}

void AudioSource::setTime(float seconds) {
  playback_.seek(seconds, clipLength());
}

bool AudioSource::audible() const {
  // The clip is tested here because the mixer dereferences it unchecked for an audible source.
  return isPlaying() && isActiveAndEnabled() && !mute_ && volume_ > 0 && clip_;
}

void AudioSource::advance(double seconds) {
  if (!isActiveAndEnabled()) return;
  playback_.advance(seconds, clipLength(), loop_);
}

void AudioSource::awake() {
  if (auto* mixer = service<AudioMixer>()) mixer->add(*this);
}

void AudioSource::onEnable() {
  // A source paused before it was disabled stays paused when enabled again.
  if (playOnAwake_ && playback_.state() == PlayState::Stopped) play();
}

void AudioSource::onDestroy() {
  if (auto* mixer = service<AudioMixer>()) mixer->remove(*this);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.name("AudioSource");
  // Clip and volume go through their setters, so values set by name obey the same rules as calls
  // from code.
  t.property<Ref<AudioClip>>(
      "clip", [](const AudioSource& s) { return s.clip(); },
      [](AudioSource& s, Ref<AudioClip> c) { s.setClip(std::move(c)); });
  t.property<float>(
      "volume", [](const AudioSource& s) { return s.volume(); },
      [](AudioSource& s, float v) { s.setVolume(v); });
  t.field("mute", &AudioSource::mute_);
  t.field("loop", &AudioSource::loop_);
  t.field("playOnAwake", &AudioSource::playOnAwake_);
  t.readOnly<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
  t.operation("Play", &AudioSource::play);
  t.operation("Pause", &AudioSource::pause);
  t.operation("UnPause", &AudioSource::unPause);
  t.operation("Stop", &AudioSource::stop);
}

}  // namespace platform
