// The base of the lesson suites: an engine with every engine module and every lesson family
// installed, as the program installs them, and one open lesson scene to build in. Each
// family's fixture adds its components and helpers.
#pragma once

#include <string>

#include "app/lessons/InstallLessons.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

class LessonTest : public platform::test::EngineTest {
 protected:
  LessonTest() {
    installLessons(engine);
    scene = &open("lesson");
  }

  platform::Scene* scene = nullptr;
};

}  // namespace app::test
