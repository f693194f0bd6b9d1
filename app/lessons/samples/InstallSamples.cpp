/*
 * Installs the platform modules on the engine, then registers the sample components with its
 * registry; the event and its argument record are not components and so are not in the list.
 */
#include "app/lessons/samples/InstallSamples.h"

#include "app/lessons/samples/Move.h"
#include "app/lessons/samples/Print.h"
#include "app/lessons/samples/Shoot.h"
#include "app/lessons/samples/handler.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installSamples(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<Move, Shoot, Print, handler>(engine.registry(), engine.log());
}

}  // namespace app
