// SoundManager: a lesson's narration (`voice`) and effects (`sfx`) and the sound controls of
// its interface. Narration and effects are exclusive: making one audible mutes the other.
// Muting never stops a source, so switching back continues where the sound has got to.
// Replay stops all sound and freezes the animation controllers that existed when the
// component started. The sources and buttons belong to the scene; this only refers to them.
// Main thread only.
#pragma once

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class SoundManager : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<SoundManager>& t);

  std::vector<platform::Ref<platform::AudioSource>> sfx;
  platform::Ref<platform::AudioSource> voice;
  platform::Ref<platform::Button> PlayButton;
  platform::Ref<platform::Button> PauseButton;
  platform::Ref<platform::Button> ReplayButton;
  platform::Ref<platform::Button> PlayEffectBtn;
  platform::Ref<platform::Button> MuteEffectBtn;
  platform::Ref<platform::Button> PlayVoiceBtn;
  platform::Ref<platform::Button> MuteVoiceBtn;
  bool CanPause = false;
  bool zahra = false;
  bool SfxState = true;
  bool VoiceState = true;
  bool playBtnState = false;
  bool VoicePaused = false;

  // Every animation controller on an active object when the component started.
  std::vector<platform::Ref<platform::Animator>> animators;

  void playVoice();
  void playEffect();
  void MuteVoice();
  void MuteEffect();
  void pauseVoice();
  void pauseEffect();
  void StopVoice();
  void StopEffect();

  void start() override;

 private:
  enum class Layout { Narration, Effects, Idle };
  void show(Layout layout);
  void setChoicesEnabled(bool enabled);
  void onPlayClicked();
  void onPauseClicked();
  void onReplayClicked();
};

}  // namespace app
