/*
 * Feeds the z angle of one object to a float on this object's material each frame and logs it,
 * with a positive result for a positive angle.
 */
#include "app/lessons/sky/nightCycle_va.h"

#include "app/lessons/sky/AngleFeed.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

void nightCycle_va::describe(platform::TypeBuilder<nightCycle_va>& t) {
  t.name("nightCycle_va");
  t.field("rend", &nightCycle_va::rend, FieldAccess::Code);
  t.field("earth", &nightCycle_va::earth);
}

float nightCycle_va::valueOf(float angle) {
  // An angle of 90 gives 45 / 180 = 0.25.
  return angle * 0.5f / 180.0f;
}

void nightCycle_va::start() {
  rend = platform::Ref<platform::Renderer>(getComponent<platform::Renderer>());
}

void nightCycle_va::update() {
  if (!earth) return;
  const float v = valueOf(earth->transform().localEulerAngles().z);
  // A missing renderer or material skips only the write; the log line still follows.
  if (rend) {
    if (platform::Material* material = rend->material()) material->setFloat(kProperty, v);
  }
  log().info(angle_feed::logText(v));
}

}  // namespace app
