// WaterDam: the water-dam lesson. Presses outside a run flip "Start", so the dam opens and
// closes in turn. When a run starts the water loop plays, and once the narration clip has
// had time to finish the water is brought back to full volume (a call of ResetVolume by
// name). The animation's events close the water (`Close`) and silence the narration
// (`StopVoice`). Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class WaterDam : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<WaterDam>& t);

  platform::Ref<platform::Animator> Stomach_Animator;  // the dam's controller
  platform::Ref<platform::Image> button;
  platform::Ref<platform::AudioSource> audioSource;  // the water sounds
  platform::Ref<platform::AudioClip> open_loop;
  platform::Ref<platform::AudioClip> close;
  platform::Ref<platform::AudioSource> VoixOff;  // the narration

  void StartAnimate();
  void Alert(std::string message);
  void Ended();
  void Close();
  void StopVoice();
  void ResetVolume();

 private:
  void playWater();

  bool started = false;
  bool Open = false;
};

}  // namespace app
