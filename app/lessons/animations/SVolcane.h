// SVolcane: the volcano lesson, driven by a slider. The slider's value is the lava level
// ("Lava" on the volcano's material): at 2 and below the volcano smokes, and at exactly 0 it
// erupts (its controller runs and its sound plays); any other value stops the eruption and
// returns the controller to its first pose. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/ui/Slider.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class SVolcane : public platform::Component {
 public:
  static constexpr float kStartLava = 3.5f;
  static constexpr float kSmokeAtMost = 2.0f;

  static void describe(platform::TypeBuilder<SVolcane>& t);

  platform::Ref<platform::Material> VolcanoM;
  platform::Ref<platform::Slider> mainSlider;
  platform::Ref<platform::ParticleSystem> smoke;
  platform::Ref<platform::Animator> Volcano;
  platform::Ref<platform::AudioSource> VolcanoSound;

  void start() override;
  // What one value of the slider does.
  void onSliderChanged(float value);
};

}  // namespace app
