/*
 * Sets up an engine in a fixed order: platform modules first, then the tracker's content types,
 * then one install call for each subsystem, all on the same engine.
 */
#include "app/InstallApp.h"

#include "app/ar/InstallArLessons.h"
#include "app/camera/InstallCameras.h"
#include "app/lessons/InstallLessons.h"
#include "app/messaging/InstallMessaging.h"
#include "app/navigation/InstallNavigation.h"
#include "app/rendering/InstallRenderingEffects.h"
#include "app/sound/InstallSound.h"
#include "app/widgets/InstallWidgets.h"
#include "platform/InstallPlatform.h"
#include "platform/ar/Tracker.h"
#include "platform/runtime/Engine.h"

namespace app {

void installApp(platform::Engine& engine) {
  // Has to come first: the next statement uses the Tracker service without a null check, so that
  // service must exist once this returns.
  platform::installPlatform(engine);
  // What a found image target shows and a lost one hides.
  engine.service<platform::Tracker>()->setContentTypes(
      {"MeshRenderer", "SphereCollider", "BoxCollider", "Canvas"});
  installNavigation(engine);
  installArLessons(engine);
  installSound(engine);
  installCameras(engine);
  installWidgets(engine);
  installMessaging(engine);
  installLessons(engine);
  installRenderingEffects(engine);
}

}  // namespace app
