#include "platform/audio/VideoPlayer.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace platform {

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      clip_(other.clip_),
      playOnAwake_(other.playOnAwake_),
      looping_(other.looping_) {}

void VideoPlayer::setClip(Ref<VideoClip> clip) {
  if (clip == clip_ && clip_) return;
  playback_.stop();
  clip_ = std::move(clip);
}

void VideoPlayer::play() {
  if (!(clipLength() > 0) || playback_.isPlaying()) return;
  playback_.play();
}

void VideoPlayer::setTime(float seconds) {
  playback_.seek(seconds, clipLength());
}

void VideoPlayer::onEnable() {
  if (playOnAwake_ && playback_.state() == PlayState::Stopped) play();
}

void VideoPlayer::lateUpdate() {
  if (!playback_.isPlaying()) return;
  const PlaybackStep step = playback_.advance(engine().clock().deltaTime(), clipLength(), looping_);
  // One notice per frame at most: a frame shows one end, however short the clip.
  if (step.ended || step.wraps > 0) endReached.raise(*this);
}

void VideoPlayer::describe(TypeBuilder<VideoPlayer>& t) {
  t.name("VideoPlayer");
  t.property<Ref<VideoClip>>(
      "clip", [](const VideoPlayer& p) { return p.clip(); },
      [](VideoPlayer& p, Ref<VideoClip> c) { p.setClip(std::move(c)); });
  t.field("playOnAwake", &VideoPlayer::playOnAwake_);
  t.field("isLooping", &VideoPlayer::looping_);
  t.readOnly<bool>("isPlaying", [](const VideoPlayer& v) { return v.isPlaying(); });
  t.operation("Play", &VideoPlayer::play);
  t.operation("Pause", &VideoPlayer::pause);
  t.operation("Stop", &VideoPlayer::stop);
}

}  // namespace platform
