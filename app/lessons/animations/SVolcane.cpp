/*
 * Maps a slider value onto lava level, smoke and eruption through a listener that start adds to
 * the slider.
 */
#include "app/lessons/animations/SVolcane.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

namespace {
constexpr const char* kLava = "Lava";
}

void SVolcane::describe(platform::TypeBuilder<SVolcane>& t) {
  t.name("SVolcane");
  t.field("VolcanoM", &SVolcane::VolcanoM);
  t.field("mainSlider", &SVolcane::mainSlider);
  t.field("smoke", &SVolcane::smoke);
  t.field("Volcano", &SVolcane::Volcano);
  t.field("VolcanoSound", &SVolcane::VolcanoSound);
}

void SVolcane::start() {
  if (smoke) smoke->stop();
  if (VolcanoM) VolcanoM->setFloat(kLava, kStartLava);
  if (!mainSlider) return;
  // The listener holds a Ref and tests it on each call instead of keeping a bare this.
  const platform::Ref<SVolcane> self(this);
  mainSlider->onValueChanged.addListener([self](float value) {
    if (self) self->onSliderChanged(value);
  });
}

void SVolcane::onSliderChanged(float value) {
  if (VolcanoM) VolcanoM->setFloat(kLava, value);
  if (smoke) {
    if (value <= kSmokeAtMost) {
      smoke->play();
    } else {
      smoke->stop();
    }
  }
  // The match is exact: 0 smokes and erupts, 1.5 smokes without erupting, and 3 does neither,
  // since it is above kSmokeAtMost.
  if (value == 0.0f) {
    if (Volcano) Volcano->setEnabled(true);
    if (VolcanoSound) VolcanoSound->play();
    return;
  }
  if (Volcano) {
    Volcano->setEnabled(false);
    Volcano->rebind();
  }
  if (VolcanoSound) VolcanoSound->stop();
}

}  // namespace app
