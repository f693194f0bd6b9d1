/*
 * Checks the opacity fade of ShowLungsDetails, which runs from 1 to 0.5 after a press of a virtual
 * button and from 0.5 to 1 after its release. A fader comes either from page(), where scripted
 * button events reach it through the tracker and tint a model's material, or from lungs(), which
 * has no model and is driven by calling the handlers directly. Each engine step is one fixed
 * frame, so the length of a fade is counted in frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ar/ShowLungsDetails.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "tests/app/ar/ArFixture.h"

namespace app::test {
namespace {

// Keeps one material that two models draw with, so a test can tell a change to the shared material
// from a change to one renderer's own instance.
class LungsTest : public ArTest {
 protected:
  LungsTest() {
    // Must come first: the material's shader is looked up in the RenderSystem service.
    platform::installRendering(engine);
    shared = std::make_unique<platform::Material>(
        *engine.service<platform::RenderSystem>()->shaders().find(platform::kShaderUnlit));
    // The lungs page: a target whose virtual button sits on the object with the fader, and
    // a second model drawn with the same material.
    source.add("page", [this](platform::Scene& s) {
      platform::SceneObject& page = s.createObject("LungsPage");
      page.addComponent<platform::ImageTarget>().setTargetName("Lungs");
      platform::SceneObject& model = s.createObject("LungsModel", &page.transform());
      model.addComponent<platform::MeshRenderer>().setSharedMaterial(
          platform::Ref<platform::Material>(shared.get()));
      s.createObject("Other").addComponent<platform::MeshRenderer>().setSharedMaterial(
          platform::Ref<platform::Material>(shared.get()));
      page.addComponent<platform::VirtualButton>().setButtonName("Breathe");
      // Set while the scene is built, because meshRenderer is expected to be filled by the time
      // page() returns.
      page.addComponent<ShowLungsDetails>().lungs = platform::Ref<platform::SceneObject>(model);
    });
  }
  using Scene = platform::Scene;

  // A fader whose lungs reference is left empty, on an object with no button or target.
  ShowLungsDetails& lungs() {
    Scene& s = open("lesson", platform::LoadSceneMode::Additive);
    return s.createObject("Fader").addComponent<ShowLungsDetails>();
  }

  ShowLungsDetails& page() {
    Scene& s = open("page", platform::LoadSceneMode::Additive);
    return *s.find("LungsPage")->getComponent<ShowLungsDetails>();
  }

  // Reads whichever material the renderer holds now: the shared one at rest, its own instance once
  // a fade has tinted it.
  static float colourAlpha(ShowLungsDetails& l) {
    return l.meshRenderer->sharedMaterial()->getColor("_Color").a;
  }

  std::unique_ptr<platform::Material> shared;
};

TEST_F(LungsTest, FadeOutEndsOnThe39thFrameAndJumpsOnRelease) {
  ShowLungsDetails& l = lungs();
  l.HandleVirtualButtonPressed();
  int frame = 0;
  // The cap turns a fade that never ends into a wrong count instead of a hang.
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
  // Moves the fade-in off its starting value, so the jump to opaque is a real change.
  frames(5);
  l.HandleVirtualButtonPressed();
  engine.step();
  EXPECT_FLOAT_EQ(l.alpha, 1.0f);  // the fade-out restarts from opaque
}

// Frame k of a fade shows the lerp at (k - 1) steps of the frame time plus 0.01, on the
// renderer's own material instance only.
TEST_F(LungsTest, EachFrameTintsTheOwnInstanceWithTheLerpedOpacity) {
  ShowLungsDetails& l = page();
  ASSERT_TRUE(l.meshRenderer);
  frames(3);
  EXPECT_EQ(l.alpha, 1.0f);
  EXPECT_EQ(l.meshRenderer->sharedMaterial().get(), shared.get());  // at rest nothing is tinted

  // Ending on frame 39 needs 38 steps to reach 1 and 37 to fall short. With a frame of 1/60 s the
  // step is about 0.0267: 37 steps give 0.987, 38 give 1.013.
  const float step = engine.clock().fixedFrameTime() + ShowLungsDetails::kStepExtra;
  struct Fade {
    const char* name;
    bool press;
    float from;
    float to;
  };
  // The order matters: the release continues from the half opacity the press left.
  for (const Fade& fade : {Fade{"press", true, 1.0f, 0.5f}, Fade{"release", false, 0.5f, 1.0f}}) {
    SCOPED_TRACE(fade.name);
    if (fade.press) {
      script().press("Breathe", "Lungs");
    } else {
      script().release("Breathe", "Lungs");
    }
    for (int k = 1; k <= 39; ++k) {
      engine.step();
      // Frame 1 has t = 0 and shows the starting value; the clamp makes the last frame land on the
      // end value instead of passing it.
      const float t = std::min(1.0f, static_cast<float>(k - 1) * step);
      ASSERT_NEAR(l.alpha, fade.from + (fade.to - fade.from) * t, 1e-5f) << "frame " << k;
      ASSERT_FLOAT_EQ(colourAlpha(l), l.alpha) << "frame " << k;
      ASSERT_EQ(l.isDown, fade.press);
    }
    EXPECT_EQ(l.alpha, fade.to);  // exactly, so the frames after do nothing
    // Taken after the fade has ended; a clock that still ran would change it within the next three
    // frames.
    const float time = l.Interpolation_time;
    frames(3);
    EXPECT_EQ(l.Interpolation_time, time);
  }

  const platform::MeshRenderer& own = *l.meshRenderer;
  EXPECT_NE(own.sharedMaterial().get(), shared.get());
  const platform::Color colour = own.sharedMaterial()->getColor("_Color");
  EXPECT_EQ(colour.r, 1.0f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_EQ(colour.b, 1.0f);
  // The shared material and the other model drawn with it keep their colour.
  EXPECT_EQ(shared->getColor("_Color").a, 1.0f);
  const Scene* s = engine.scenes().findByName("page");
  EXPECT_EQ(s->find("Other")->getComponent<platform::MeshRenderer>()->sharedMaterial().get(),
            shared.get());
}

TEST_F(LungsTest, ReleaseDuringTheFadeOutJumpsToHalfAndPressDuringTheFadeInJumpsToOpaque) {
  ShowLungsDetails& l = page();
  script().press("Breathe");
  // Ten steps in, roughly a quarter of the way, so opacity is near 0.87 and a jump to 0.5 can be
  // told from a smooth turn.
  frames(11);
  ASSERT_GT(l.alpha, 0.5f);
  ASSERT_LT(l.alpha, 1.0f);
  script().release("Breathe");
  engine.step();
  EXPECT_EQ(l.alpha, 0.5f);
  EXPECT_EQ(colourAlpha(l), 0.5f);
  frames(10);
  ASSERT_GT(l.alpha, 0.5f);
  ASSERT_LT(l.alpha, 1.0f);
  script().press("Breathe");
  engine.step();
  EXPECT_EQ(l.alpha, 1.0f);
  EXPECT_EQ(colourAlpha(l), 1.0f);
  EXPECT_TRUE(l.isDown);
}

// Fewer, longer frames: the fade takes fewer frames but more time.
TEST_F(LungsTest, AtThirtyFramesASecondTheFadeTakes25Frames) {
  // The step becomes 1/30 + 0.01, about 0.0433: 23 steps give 0.997 and 24 pass 1, and as frame 1
  // is step 0 the end falls on frame 25.
  engine.clock().setFixedFrameTime(1.0f / 30.0f);
  ShowLungsDetails& l = page();
  script().press("Breathe");
  int frame = 0;
  while (l.alpha != 0.5f && frame < 100) {
    engine.step();
    ++frame;
  }
  EXPECT_EQ(frame, 25);
}

TEST_F(LungsTest, WithoutLungsTheFadeStillRunsAndTintsNothing) {
  ShowLungsDetails& l = lungs();
  EXPECT_FALSE(l.meshRenderer);
  l.HandleVirtualButtonPressed();
  // The same 39 frames as with a model, so the timing does not depend on having a renderer.
  frames(39);
  EXPECT_EQ(l.alpha, 0.5f);
}

}  // namespace
}  // namespace app::test
