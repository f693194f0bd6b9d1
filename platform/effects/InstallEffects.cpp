/*
 * Installs rendering, then the light and particle services, then the component types. Rendering
 * goes first because both services are tied to RenderSystem, which must exist by then.
 */
#include "platform/effects/InstallEffects.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleResources.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/SceneLights.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installEffects(Engine& engine) {
  installRendering(engine);
  // The null checks let a repeated call keep the services, and what they already hold.
  if (engine.service<SceneLights>() == nullptr) {
    engine.service<RenderSystem>()->setLightGatherer(&engine.addService<SceneLights>());
  }
  if (engine.service<ParticleResources>() == nullptr) {
    engine.addService<ParticleResources>(engine.service<RenderSystem>()->shaders());
  }
  registerTypes<ParticleSystem, Light>(engine.registry(), engine.log());
}

}  // namespace platform
