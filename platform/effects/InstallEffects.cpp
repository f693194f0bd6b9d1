#include "platform/effects/InstallEffects.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installEffects(Engine& engine) {
  registerTypes<ParticleSystem, Light>(engine.registry(), engine.log());
}

}  // namespace platform
