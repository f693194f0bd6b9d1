/*
 * Makes the lesson animation components known to an engine, after the platform's own modules have
 * been installed on it.
 */
#include "app/lessons/animations/InstallAnimations.h"

#include "app/lessons/animations/ANimationStart.h"
#include "app/lessons/animations/AnimControl.h"
#include "app/lessons/animations/Animate_Cardio.h"
#include "app/lessons/animations/Animate_betterFly.h"
#include "app/lessons/animations/Animate_eye.h"
#include "app/lessons/animations/Cycle.h"
#include "app/lessons/animations/PlayPause.h"
#include "app/lessons/animations/SVolcane.h"
#include "app/lessons/animations/State.h"
#include "app/lessons/animations/WaterDam.h"
#include "app/lessons/animations/ZahraScript.h"
#include "app/lessons/animations/batterfly.h"
#include "app/lessons/animations/eclipse.h"
#include "app/lessons/animations/fecondation.h"
#include "app/lessons/animations/glissement.h"
#include "app/lessons/animations/stomachPLay.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installAnimations(platform::Engine& engine) {
  // Comes first, so the modules the lessons rely on are in place before their types are
  // registered.
  platform::installPlatform(engine);
  // The whole list goes to the engine's registry in one call, with the engine's log passed
  // alongside. A new lesson component needs both its include above and its name in this list.
  platform::registerTypes<ANimationStart, State, AnimControl, Animate_Cardio, Animate_betterFly,
                          Animate_eye, Cycle, stomachPLay, WaterDam, ZahraScript, batterfly,
                          PlayPause, eclipse, fecondation, glissement, SVolcane>(engine.registry(),
                                                                                 engine.log());
}

}  // namespace app
