// Thermometer: the liquid column of the thermometer lesson. While the thermometer touches a
// body tagged "cold" (tested first) or "hot", every physics step of the contact starts a
// one-step routine that moves the column (`mercry`'s local y scale) by the fraction `time`
// of the way to 0.4 or 0.98; `time` starts at 0.01 and grows by 0.1 per second of contact.
// When any contact ends, the column returns linearly to 0.7 over 10 s of frame time unless a
// hot or cold contact resumes. A sound marks the start of each hot or cold contact. Every
// write sets the column's whole local scale to `offset` (x and z 1). The column and the
// sounds belong to the scene. Main thread only.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Thermometer : public platform::Component {
 public:
  static constexpr float kCold = 0.4f;
  static constexpr float kAmbient = 0.7f;
  static constexpr float kHot = 0.98f;
  static constexpr float kRestFactor = 0.01f;
  static constexpr float kFactorPerSecond = 0.1f;
  static constexpr const char* kColdTag = "cold";
  static constexpr const char* kHotTag = "hot";

  static void describe(platform::TypeBuilder<Thermometer>& t);

  platform::Ref<platform::SceneObject> mercry;  // the column; its local y scale is its height
  platform::Ref<platform::AudioSource> ColdSound;
  platform::Ref<platform::AudioSource> HotSound;
  platform::Vec3 offset{0.0f};  // code: the scale written to the column
  float time = kRestFactor;     // code: the approach factor
  bool temp = false;            // code: a hot or cold contact is on
  float yt = 0.0f;              // code: the column height handed to the last routine

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerStay(platform::Collider& other) override;
  void onTriggerExit(platform::Collider& other) override;

 private:
  platform::Routine Hot(float from);
  platform::Routine Cold(float from);
  platform::Routine ambient(float from);
  // One approach step from `from` towards `target`, by the factor `time`.
  void approach(float from, float target);
  float columnHeight() const;
  void writeColumn();
  float frameTime() const;
};

}  // namespace app
