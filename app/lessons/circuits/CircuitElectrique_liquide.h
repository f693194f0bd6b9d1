// CircuitElectrique_liquide: the liquid conductivity circuit. Its scene object carries the
// slot's trigger volume; the pupil drags containers into it. A conducting liquid lights the
// lamp and plays the wrong-answer sound, the non-conducting one ("B Alkollü su Empty") leaves
// it dark and plays the right-answer sound. A container settles 0.2 s after entering: the
// touch selection lets go of it and it is placed at local (0, 0, 0). The lamp and highlight
// materials are the renderers' own instances. Main thread only.
#pragma once

#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/effects/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class CircuitElectrique_liquide : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<CircuitElectrique_liquide>& t);

  // The non-conducting liquid's container, matched byte for byte (UTF-8).
  static constexpr std::string_view kNonConducting = "B Alkollü su Empty";
  static constexpr platform::Color kSlotOccupied{1.0f, 1.0f, 1.0f, 0.5f};
  static constexpr platform::Color kSlotEmpty{1.0f, 1.0f, 1.0f, 0.1f};
  static constexpr platform::Color kLampLit{1.0f, 0.85f, 0.32f, 0.49f};
  static constexpr platform::Color kLampUnlit{1.0f, 1.0f, 1.0f, 0.49f};
  static constexpr float kReleaseDelay = 0.2f;

  platform::Ref<platform::Material> material;  // code: the highlight's own material
  platform::Ref<platform::SceneObject> placeholder;
  platform::Ref<platform::SceneObject> hightlight;
  platform::Ref<platform::Light> pointLight;
  platform::Ref<platform::Renderer> bulb;
  platform::Ref<platform::AudioSource> CorrectAudio;
  platform::Ref<platform::AudioSource> WrongAudio;
  platform::Ref<platform::SceneObject> InsideTrigger;  // code: last container recorded inside
  platform::Vec3 snapPosition{0.0f, 0.0f, 0.0f};       // code

  void SetSnapPosition(platform::SceneObject* obj);
  // Waits 0.2 s, then lets the touch selection drop `other` and settles it in the slot.
  platform::Routine Delay(platform::Ref<platform::SceneObject> other);

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerExit(platform::Collider& other) override;

 private:
  void setHighlight(platform::Color colour) const;
  void setLamp(bool lit) const;
};

}  // namespace app
