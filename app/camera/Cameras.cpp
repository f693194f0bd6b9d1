/*
 * Registers the two strategy assets, then the rig and the gravity camera, in the engine's
 * registry.
 */
#include "app/camera/Cameras.h"

#include "app/camera/CamController.h"
#include "app/camera/DesktopCamera.h"
#include "app/camera/GravityCamera.h"
#include "app/camera/MobileCamera.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installCameras(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // MobileCamera is the first type added below, so finding it means the set was registered before.
  if (registry.find("MobileCamera") != nullptr) return;
  registry.add<MobileCamera>();
  registry.add<DesktopCamera>();
  registry.add<CamController>();
  registry.add<GravityCamera>();
}

}  // namespace app
