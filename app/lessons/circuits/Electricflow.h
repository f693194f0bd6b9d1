// Electricflow: a circuit with a switch. Closing it starts the flow of charges (particles) at
// once and, after 6 s of uninterrupted current, the glow of the lamp and the coil with the
// lamp's sound; opening it stops everything and brings back the pulsing hint on the switch.
// The glow is the "_EMISSION" keyword on the renderers' own materials. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Electricflow : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Electricflow>& t);

  static constexpr float kGlowDelay = 6.0f;
  static constexpr float kHintScale = 0.07f;

  platform::Ref<platform::MeshRenderer> coil;
  platform::Ref<platform::SceneObject> hint;
  platform::Ref<platform::MeshRenderer> Lamp;
  bool isOn = false;  // code: the switch state
  platform::Ref<platform::ParticleSystem> particleSystem;
  platform::Ref<platform::Animator> switchBtn;
  platform::Ref<platform::AudioSource> soundSwitch;
  platform::Ref<platform::AudioSource> LighBulb_audio;

  void SwitchLight();
  // Counts 6 s down frame by frame; ends with nothing lit as soon as the switch is open.
  platform::Routine Delay();

  void start() override;

 private:
  void setGlow(bool on) const;
};

}  // namespace app
