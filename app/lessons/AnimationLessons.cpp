/*
 * Adds sixteen lesson animation components to the engine's registry in one pass. One registered
 * name stands for the whole set, so the set is added together or not at all.
 */
#include "app/lessons/AnimationLessons.h"

#include "app/lessons/ANimationStart.h"
#include "app/lessons/AnimControl.h"
#include "app/lessons/Animate_Cardio.h"
#include "app/lessons/Animate_betterFly.h"
#include "app/lessons/Animate_eye.h"
#include "app/lessons/Cycle.h"
#include "app/lessons/PlayPause.h"
#include "app/lessons/SVolcane.h"
#include "app/lessons/State.h"
#include "app/lessons/WaterDam.h"
#include "app/lessons/ZahraScript.h"
#include "app/lessons/batterfly.h"
#include "app/lessons/eclipse.h"
#include "app/lessons/fecondation.h"
#include "app/lessons/glissement.h"
#include "app/lessons/stomachPLay.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installAnimationLessons(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // The look-up goes by registered name, so this string has to match the name the type gives
  // itself in describe(). Finding it skips all sixteen additions, not just this one, which is why
  // a new type belongs below this line.
  if (registry.find("ANimationStart") != nullptr) return;
  registry.add<ANimationStart>();
  registry.add<State>();
  registry.add<AnimControl>();
  registry.add<Animate_Cardio>();
  registry.add<Animate_betterFly>();
  registry.add<Animate_eye>();
  registry.add<Cycle>();
  registry.add<stomachPLay>();
  registry.add<WaterDam>();
  registry.add<ZahraScript>();
  registry.add<batterfly>();
  registry.add<PlayPause>();
  registry.add<eclipse>();
  registry.add<fecondation>();
  registry.add<glissement>();
  registry.add<SVolcane>();
}

}  // namespace app
