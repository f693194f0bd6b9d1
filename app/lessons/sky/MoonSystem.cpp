/*
 * Feeds the Earth's angle to the Moon's material and to the log once a frame. start looks up the
 * renderer once; update needs only the Earth to go on, so without a renderer or material the value
 * is still logged.
 */
#include "app/lessons/sky/MoonSystem.h"

#include "app/lessons/sky/AngleFeed.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

void MoonSystem::describe(platform::TypeBuilder<MoonSystem>& t) {
  t.name("MoonSystem");
  t.field("rend", &MoonSystem::rend, FieldAccess::Code);
  t.field("earth", &MoonSystem::earth);
}

float MoonSystem::valueOf(float angle) {
  // 90 degrees gives 0.25 and 356.4 about 0.99.
  return angle * 0.5f / 180.0f;
}

platform::Vec4 MoonSystem::lighting(float v) {
  // The float nearest 0.99 widens to slightly more than the double 0.99 and so takes the first
  // branch; a comparison in float would send it to the second.
  const double wide = static_cast<double>(v);
  if (wide > 0.99 && wide < 1.0) return {v, 0.0f, -1.0f, 0.0f};
  return {-1.0f, 0.0f, v, 0.0f};
}

void MoonSystem::start() {
  rend = platform::Ref<platform::Renderer>(getComponent<platform::Renderer>());
}

void MoonSystem::update() {
  if (!earth) return;
  const float v = valueOf(earth->transform().localEulerAngles().z);
  if (rend) {
    if (platform::Material* material = rend->material())
      material->setVector(kProperty, lighting(v));
  }
  log().info(angle_feed::logText(v));
}

}  // namespace app
