#include "platform/packages/InstallPackages.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/InstallInput.h"
#include "platform/packages/assets/AssetCatalogue.h"
#include "platform/packages/layout/TileLayout3D.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "platform/packages/touch/SelectByFinger.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installPackages(Engine& engine) {
  if (engine.service<PushMessaging>() != nullptr) return;
  // The finger selection reads the pointer and casts rays.
  installInput(engine);
  installPhysics(engine);

  PushMessaging& messaging = engine.addService<PushMessaging>();
  AssetCatalogue& catalogue =
      engine.addService<AssetCatalogue>(engine.context(), engine.scenes(), engine.clock());

  // Both deliver what arrived since the last frame before any component of this frame runs.
  engine.addFrameHook(FramePhase::Input, [&messaging] { messaging.dispatch(); });
  engine.addFrameHook(FramePhase::Input, [&catalogue] { catalogue.advance(); });

  registerTypes<TileLayout3D, SelectByFinger>(engine.registry(), engine.log());
}

}  // namespace platform
