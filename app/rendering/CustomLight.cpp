/*
 * Keeps a light listed in the shared system: enabling and starting both add it, so Add can run
 * twice for one light, and disabling removes it.
 */
#include "app/rendering/CustomLight.h"

#include "app/rendering/CustomLightSystem.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void CustomLight::describe(platform::TypeBuilder<CustomLight>& t) {
  t.name("CustomLight");
  t.field("m_Kind", &CustomLight::m_Kind);
  t.field("m_Color", &CustomLight::m_Color);
  t.field("m_Intensity", &CustomLight::m_Intensity);
  t.field("m_Range", &CustomLight::m_Range);
  t.field("m_Size", &CustomLight::m_Size);
  t.field("m_TubeLength", &CustomLight::m_TubeLength);
}

// Intensity scales before the conversion, so it acts non-linearly: 0.5 at intensity 2 gives 1.0,
// while scaling after it would give about 0.43.
platform::Color CustomLight::GetLinearColor() const {
  using platform::gammaToLinear;
  return platform::Color{gammaToLinear(m_Color.r * m_Intensity),
                         gammaToLinear(m_Color.g * m_Intensity),
                         gammaToLinear(m_Color.b * m_Intensity), 1.0f};
}

void CustomLight::onEnable() {
  registerSelf();
}

void CustomLight::start() {
  registerSelf();
}

void CustomLight::onDisable() {
  CustomLightSystem::instance(engine()).Remove(*this);
}

void CustomLight::registerSelf() {
  CustomLightSystem::instance(engine()).Add(*this);
}

}  // namespace app
