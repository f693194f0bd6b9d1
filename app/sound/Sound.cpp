/*
 * Puts SoundManager into the engine's registry, using a lookup of its name to recognise an earlier
 * call.
 */
#include "app/sound/Sound.h"

#include "app/sound/SoundManager.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installSound(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  if (registry.find("SoundManager") != nullptr) return;
  registry.add<SoundManager>();
}

}  // namespace app
