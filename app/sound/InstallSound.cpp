/*
 * Prepares an engine for sound by installing the platform and then registering the sound manager's
 * type with the engine's registry.
 */
#include "app/sound/InstallSound.h"

#include "app/sound/SoundManager.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installSound(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<SoundManager>(engine.registry(), engine.log());
}

}  // namespace app
