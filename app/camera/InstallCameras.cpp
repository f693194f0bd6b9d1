/*
 * Installs the platform's types first, then passes the four camera types to the engine's own
 * registry in one call, together with the engine's log.
 */
#include "app/camera/InstallCameras.h"

#include "app/camera/CamController.h"
#include "app/camera/DesktopCamera.h"
#include "app/camera/GravityCamera.h"
#include "app/camera/MobileCamera.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installCameras(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<MobileCamera, DesktopCamera, CamController, GravityCamera>(
      engine.registry(), engine.log());
}

}  // namespace app
