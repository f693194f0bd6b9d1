/*
 * Hands one engine to the installer of each module in turn. The sequence of calls is itself the
 * contract: where modules hook the same phase, moving a line changes which of them runs first in a
 * frame.
 */
#include "platform/InstallPlatform.h"

#include "platform/animation/InstallAnimation.h"
#include "platform/ar/InstallTracking.h"
#include "platform/audio/InstallAudio.h"
#include "platform/effects/InstallEffects.h"
#include "platform/input/InstallInput.h"
#include "platform/jobs/InstallJobs.h"
#include "platform/packages/InstallPackages.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/render/InstallRendering.h"
#include "platform/tween/InstallTweening.h"
#include "platform/ui/InstallInterface.h"

namespace platform {

void installPlatform(Engine& engine) {
  installInput(engine);
  installInterface(engine);
  installTweening(engine);
  installAnimation(engine);
  installAudio(engine);
  installEffects(engine);
  installPhysics(engine);
  installRendering(engine);
  installJobs(engine);
  installPackages(engine);
  installTracking(engine);
}

}  // namespace platform
