#include "apps/kitab/Modules.h"

#include "app/ar/ArLessons.h"
#include "app/camera/Cameras.h"
#include "app/lessons/AnimationLessons.h"
#include "app/lessons/GuideLessons.h"
#include "app/lessons/SkyLessons.h"
#include "app/lessons/ExperimentLessons.h"
#include "app/messaging/Messaging.h"
#include "app/navigation/Navigation.h"
#include "app/rendering/RenderingSamples.h"
#include "app/sound/Sound.h"
#include "app/widgets/Widgets.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/ar/InstallTracking.h"
#include "platform/ar/Tracker.h"
#include "platform/assets/AssetKinds.h"
#include "platform/audio/AudioModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/effects/EffectsModule.h"
#include "platform/input/InstallInput.h"
#include "platform/packages/Packages.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/InstallInterface.h"

namespace kitab {

void installModules(platform::Engine& engine) {
  platform::installInput(engine);
  platform::installInterface(engine);
  platform::installTweening(engine);
  platform::installAnimation(engine);
  platform::installAudio(engine);
  platform::installEffects(engine);
  platform::installPhysics(engine);
  platform::installRendering(engine);
  platform::installPackages(engine);
  platform::installTracking(engine);
  // What a found image target shows and a lost one hides.
  engine.service<platform::Tracker>()->setContentTypes(
      {"MeshRenderer", "SphereCollider", "BoxCollider", "Canvas"});
  app::installNavigation(engine);
  app::installArLessons(engine);
  app::installSound(engine);
  app::installCameras(engine);
  app::installWidgets(engine);
  app::installMessaging(engine);
  app::installGuideLessons(engine);
  app::installRendering(engine);
  app::installAnimationLessons(engine);
  app::installSkyLessons(engine);
  app::installExperimentLessons(engine);
}

void installContentKinds(platform::Engine& engine, platform::AssetDatabase& assets) {
  platform::installAssetKinds(engine, assets);
}

}  // namespace kitab
