// LightControllerCircuit: a circuit whose switch lever is animated. The button only moves
// the lever; the lever's animation events switch the two lamps ("On", "Off") and bring the
// pulsing hint back ("hintOn"), at most once after each "On" or "Off". Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class LightControllerCircuit : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<LightControllerCircuit>& t);

  static constexpr float kHintScale = 1.3f;

  platform::Ref<platform::MeshRenderer> Lamp1;
  platform::Ref<platform::MeshRenderer> Lamp2;
  bool isOn = false;  // code: the switch state
  platform::Ref<platform::SceneObject> hint;
  platform::Ref<platform::Animator> switchMetal;
  platform::Ref<platform::AudioSource> CloseCircuit;
  platform::Ref<platform::AudioSource> SwitchToggle;
  bool CanShow = false;  // code: the hint may come back once more

  void StartSwitchAnimation();
  // "On", "Off" and "hintOn", matched exactly; anything else is ignored.
  void Light(std::string lightStatus);

  void start() override;
};

}  // namespace app
