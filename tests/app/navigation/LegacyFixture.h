// Shared pieces of the legacy menu, intro and scene helper suites: an engine with the
// interface, tween, audio and input modules and this family's component types, a helper to
// step a span of game time, and a small recorder of when scene events fire.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/navigation/Beta_SceneManger.h"
#include "app/navigation/DelayTransitions.h"
#include "app/navigation/ExitApp.h"
#include "app/navigation/InstallNavigation.h"
#include "app/navigation/JSONResponse.h"
#include "app/navigation/MenuManager.h"
#include "app/navigation/QuitAppMainMenu.h"
#include "app/navigation/ResetScrollPosition.h"
#include "app/navigation/SceneOrientation.h"
#include "app/navigation/Topic.h"
#include "app/navigation/VideoIntro.h"
#include "platform/audio/InstallAudio.h"
#include "platform/input/Input.h"
#include "platform/tween/InstallTweening.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/InstallInterface.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

class LegacyTest : public platform::test::EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  LegacyTest() {
    installNavigation(engine);
    engine.clock().setFixedFrameTime(kFrame);
  }

  // Steps fixed frames covering `s` seconds of game time.
  void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
  float now() { return engine.clock().time(); }

  platform::ScriptedInput& input() { return engine.service<platform::Input>()->scripted(); }
  platform::Transitions& transitions() { return *engine.service<platform::Transitions>(); }
  platform::TweenLibrary& tweens() { return *engine.service<platform::TweenLibrary>(); }
  platform::SceneManager& scenes() { return engine.scenes(); }
};

// Game times at which an event fired.
struct FireTimes {
  std::vector<float> at;
  auto recorder(platform::Engine& engine) {
    return [this, &engine] { at.push_back(engine.clock().time()); };
  }
};

}  // namespace app::test
