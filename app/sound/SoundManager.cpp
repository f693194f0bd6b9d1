/*
 * Plays a narration source against a list of effect sources and keeps the buttons on screen in
 * step with them. start wires the Play, Pause and Replay buttons to the private click handlers,
 * which combine the public play, pause and stop operations with show and setChoicesEnabled.
 * SfxState and VoiceState are mute flags, so true means silent, and playVoice and playEffect set
 * them to opposite values. playBtnState tells whether the next Play click may act as a pause.
 */
#include "app/sound/SoundManager.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

namespace {

void setShown(const platform::Ref<platform::Button>& button, bool shown) {
  if (button) button->sceneObject().setActive(shown);
}

}  // namespace

// The type name must stay equal to the string installSound looks up, or its check for an earlier
// registration would miss.
void SoundManager::describe(platform::TypeBuilder<SoundManager>& t) {
  using platform::FieldAccess;
  t.name("SoundManager");
  t.field("sfx", &SoundManager::sfx);
  t.field("voice", &SoundManager::voice);
  t.field("PlayButton", &SoundManager::PlayButton);
  t.field("PauseButton", &SoundManager::PauseButton);
  t.field("ReplayButton", &SoundManager::ReplayButton);
  t.field("PlayEffectBtn", &SoundManager::PlayEffectBtn);
  t.field("MuteEffectBtn", &SoundManager::MuteEffectBtn);
  t.field("PlayVoiceBtn", &SoundManager::PlayVoiceBtn);
  t.field("MuteVoiceBtn", &SoundManager::MuteVoiceBtn);
  t.field("CanPause", &SoundManager::CanPause);
  t.field("zahra", &SoundManager::zahra);
  t.field("SfxState", &SoundManager::SfxState, FieldAccess::Code);
  t.field("VoiceState", &SoundManager::VoiceState, FieldAccess::Code);
  t.field("playBtnState", &SoundManager::playBtnState, FieldAccess::Code);
  t.field("VoicePaused", &SoundManager::VoicePaused, FieldAccess::Code);
  t.operation("playVoice", &SoundManager::playVoice);
  t.operation("playEffect", &SoundManager::playEffect);
  t.operation("MuteVoice", &SoundManager::MuteVoice);
  t.operation("MuteEffect", &SoundManager::MuteEffect);
  t.operation("pauseVoice", &SoundManager::pauseVoice);
  t.operation("pauseEffect", &SoundManager::pauseEffect);
  t.operation("StopVoice", &SoundManager::StopVoice);
  t.operation("StopEffect", &SoundManager::StopEffect);
}

void SoundManager::start() {
  // Without an animation service the list stays empty and Replay has nothing to freeze.
  animators.clear();
  if (auto* animation = service<platform::AnimationSystem>()) {
    animators = animation->animatorsOnActiveObjects();
  }
  setChoicesEnabled(false);
  // Handlers hold a Ref: a button that outlives this component calls nothing.
  const platform::Ref<SoundManager> self(this);
  if (PlayButton)
    PlayButton->onClick.addListener([self] {
      if (self) self->onPlayClicked();
    });
  if (PauseButton)
    PauseButton->onClick.addListener([self] {
      if (self) self->onPauseClicked();
    });
  if (ReplayButton)
    ReplayButton->onClick.addListener([self] {
      if (self) self->onReplayClicked();
    });
}

void SoundManager::playVoice() {
  if (!voice) return;
  SfxState = true;
  VoiceState = false;
  for (const auto& s : sfx) {
    if (s) s->setMute(SfxState);
  }
  voice->setMute(VoiceState);
  if (!voice->isPlaying()) {
    voice->play();
    VoicePaused = false;
  }
  if (!voice->isPlaying() && !VoicePaused) voice->stop();
}

void SoundManager::playEffect() {
  for (const auto& s : sfx) {
    if (!s) continue;
    // Set inside the loop, so a list without a live effect leaves the narration audible and the
    // flags as they were.
    SfxState = false;
    VoiceState = true;
    if (voice) voice->setMute(true);
    s->setMute(SfxState);
    if (!s->isPlaying()) s->play();
  }
}

void SoundManager::MuteVoice() {
  if (!voice) return;
  // Muted here first because playEffect mutes the narration only when it finds a live effect.
  voice->setMute(true);
  show(Layout::Effects);
  playEffect();
}

void SoundManager::MuteEffect() {
  for (const auto& s : sfx) {
    if (s) s->setMute(true);
  }
}

void SoundManager::pauseVoice() {
  if (!voice) return;
  voice->pause();
  VoicePaused = true;
}

void SoundManager::pauseEffect() {
  for (const auto& s : sfx) {
    if (s) s->pause();
  }
}

void SoundManager::StopVoice() {
  if (voice) voice->stop();
}

void SoundManager::StopEffect() {
  for (const auto& s : sfx) {
    if (s) s->stop();
  }
}

// Each Play and Mute pair shows exactly one button: Narration shows MuteVoiceBtn and
// PlayEffectBtn, Effects shows PlayVoiceBtn and MuteEffectBtn, and Idle shows both Play buttons.
void SoundManager::show(Layout layout) {
  const bool narration = layout == Layout::Narration;
  const bool effects = layout == Layout::Effects;
  setShown(PlayVoiceBtn, !narration);
  setShown(MuteVoiceBtn, narration);
  setShown(PlayEffectBtn, !effects);
  setShown(MuteEffectBtn, effects);
}

void SoundManager::setChoicesEnabled(bool enabled) {
  if (PlayVoiceBtn) PlayVoiceBtn->interactable = enabled;
  if (PlayEffectBtn) PlayEffectBtn->interactable = enabled;
}

void SoundManager::onPlayClicked() {
  // With CanPause set and no separate PauseButton, Play is a toggle: the first click starts the
  // sound and sets playBtnState, the second lands here and pauses, the third starts again.
  if (CanPause && !PauseButton && playBtnState) {
    show(Layout::Idle);
    pauseEffect();
    pauseVoice();
    setChoicesEnabled(false);
    playBtnState = false;
    return;
  }
  if (zahra) {
    playVoice();
    show(Layout::Narration);
  }
  setChoicesEnabled(true);
  // Effects start even when playVoice has just muted them, so they run silently and playEffect
  // only has to unmute those still playing.
  for (const auto& s : sfx) {
    if (s) s->play();
  }
  if (!CanPause && voice && !voice->mute()) {
    playVoice();
    show(Layout::Narration);
  }
  playBtnState = true;
}

void SoundManager::onPauseClicked() {
  show(Layout::Idle);
  setChoicesEnabled(false);
  pauseEffect();
  pauseVoice();
}

void SoundManager::onReplayClicked() {
  show(Layout::Idle);
  setChoicesEnabled(false);
  StopVoice();
  StopEffect();
  for (const auto& a : animators) {
    if (a) a->setEnabled(false);
  }
  // The next Play click then starts the sound instead of taking the pause branch.
  playBtnState = false;
}

}  // namespace app
