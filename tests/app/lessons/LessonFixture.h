// The base of the lesson suites: an engine with every engine module the lesson components
// use (input, interface, tweens, animation, audio, effects, physics, rendering) and one open
// lesson scene to build in. Each family's fixture adds its components and helpers.
#pragma once

#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioModule.h"
#include "platform/effects/EffectsModule.h"
#include "platform/input/InstallInput.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/InstallInterface.h"
#include "tests/platform/runtime/EngineFixture.h"

namespace app::test {

class LessonTest : public platform::test::EngineTest {
 protected:
  LessonTest() {
    platform::installInput(engine);
    platform::installInterface(engine);
    platform::installTweening(engine);
    platform::installAnimation(engine);
    platform::installAudio(engine);
    platform::installEffects(engine);
    platform::installPhysics(engine);
    platform::installRendering(engine);
    scene = &open("lesson");
  }

  platform::Scene* scene = nullptr;
};

}  // namespace app::test
