/*
 * Turns the y angle of one object into a float on this object's material, and logs the same value
 * each frame.
 */
#include "app/lessons/sky/nightCycle.h"

#include "app/lessons/sky/AngleFeed.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

void nightCycle::describe(platform::TypeBuilder<nightCycle>& t) {
  t.name("nightCycle");
  t.field("rend", &nightCycle::rend, FieldAccess::Code);
  t.field("earth", &nightCycle::earth);
}

float nightCycle::valueOf(float angle) {
  // An angle of 90 gives 45 / -180 = -0.25.
  return angle * 0.5f / -180.0f;
}

void nightCycle::start() {
  rend = platform::Ref<platform::Renderer>(getComponent<platform::Renderer>());
}

void nightCycle::update() {
  if (!earth) return;
  const float v = valueOf(earth->transform().localEulerAngles().y);
  // Without a renderer or material the value is still logged; without earth neither happens.
  if (rend) {
    if (platform::Material* material = rend->material()) material->setFloat(kProperty, v);
  }
  log().info(angle_feed::logText(v));
}

}  // namespace app
