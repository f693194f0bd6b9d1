/*
 * Bounds a light's numbers and lists or unlists it with SceneLights as it is switched on and off.
 * Scene data passes through the same setters for intensity, range and spot angle, so loaded values
 * get the same bounds; kind and colour are bound straight to their fields.
 */
#include "platform/effects/Light.h"

#include <cmath>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/SceneLights.h"

namespace platform {

namespace {
float nonNegative(float v) {
  return std::isfinite(v) && v > 0 ? v : 0;
}
}  // namespace

void Light::setIntensity(float intensity) {
  intensity_ = nonNegative(intensity);
}

void Light::setRange(float range) {
  range_ = nonNegative(range);
}

void Light::setSpotAngle(float degrees) {
  // Unlike intensity and range, a bad angle keeps the previous value instead of becoming 0.
  if (!std::isfinite(degrees)) return;
  spotAngle_ = degrees < 1 ? 1 : (degrees > 179 ? 179 : degrees);
}

void Light::onEnable() {
  if (SceneLights* lights = service<SceneLights>()) lights->add(*this);
}

void Light::onDisable() {
  if (SceneLights* lights = service<SceneLights>()) lights->remove(*this);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.name("Light");
  t.field("kind", &Light::kind_);
  t.field("color", &Light::color_);
  t.property<float>(
      "intensity", [](const Light& l) { return l.intensity(); },
      [](Light& l, float v) { l.setIntensity(v); });
  t.property<float>(
      "range", [](const Light& l) { return l.range(); }, [](Light& l, float v) { l.setRange(v); });
  t.property<float>(
      "spotAngle", [](const Light& l) { return l.spotAngle(); },
      [](Light& l, float v) { l.setSpotAngle(v); });
}

}  // namespace platform
