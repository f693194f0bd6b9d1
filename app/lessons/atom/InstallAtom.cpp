/*
 * Sets an engine up for the atom lesson by installing the platform and then registering the Atom
 * component with its registry.
 */
#include "app/lessons/atom/InstallAtom.h"

#include "app/lessons/atom/Atom.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installAtom(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<Atom>(engine.registry(), engine.log());
}

}  // namespace app
