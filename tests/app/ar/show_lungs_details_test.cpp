#include <gtest/gtest.h>

#include "app/ar/ShowLungsDetails.h"
#include "platform/render/RenderSystem.h"
#include "tests/app/ar/ArFixture.h"

namespace app::test {
namespace {

class LungsTest : public ArTest {
 protected:
  LungsTest() { platform::installRendering(engine); }
  ShowLungsDetails& lungs() {
    Scene& s = open("lesson", platform::LoadSceneMode::Additive);
    return s.createObject("Fader").addComponent<ShowLungsDetails>();
  }
  using Scene = platform::Scene;
};

TEST_F(LungsTest, FadeOutEndsOnThe39thFrameAndJumpsOnRelease) {
  ShowLungsDetails& l = lungs();
  l.HandleVirtualButtonPressed();
  int frame = 0;
  while (l.alpha != 0.5f && frame < 100) {
    engine.step();
    ++frame;
  }
  EXPECT_EQ(frame, 39);
  engine.step();
  EXPECT_EQ(l.alpha, 0.5f);
  l.HandleVirtualButtonReleased();
  engine.step();
  EXPECT_FLOAT_EQ(l.alpha, 0.5f);  // the fade-in restarts from half opacity
  frames(5);
  l.HandleVirtualButtonPressed();
  engine.step();
  EXPECT_FLOAT_EQ(l.alpha, 1.0f);  // the fade-out restarts from opaque
}

}  // namespace
}  // namespace app::test
