/*
 * Adds the particle system and light component types to the engine's registry; it creates no
 * services itself.
 */
#include "platform/effects/EffectsModule.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installEffects(Engine& engine) {
  engine.registry().add<ParticleSystem>();
  engine.registry().add<Light>();
}

}  // namespace platform
