/*
 * Moves a slider and checks what the listening members do with the new value: one passes it on to
 * an Animator parameter, the other turns it into a material value, smoke, an eruption and its
 * sound. The references are wired by hand and one frame runs before the slider moves, so the
 * members have started by the time a value arrives.
 */
#include <gtest/gtest.h>

#include "app/lessons/animations/AnimControl.h"
#include "app/lessons/animations/SVolcane.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/ui/Slider.h"
#include "tests/app/lessons/animations/StagedFixture.h"

namespace app::test {
namespace {

class SliderMembersTest : public StagedTest {
 protected:
  platform::Slider& slider(float max) {
    auto& s = object("Slider").addComponent<platform::Slider>();
    s.setMaxValue(max);
    return s;
  }
};

TEST_F(SliderMembersTest, AnimControlScrubsItsOwnController) {
  platform::Slider& s = slider(1.0f);
  platform::Animator& a = animator("Model");
  auto& scrub = a.sceneObject().addComponent<AnimControl>();
  scrub.slider = platform::Ref<platform::Slider>(&s);
  frames(1);
  s.setValue(0.25f);
  EXPECT_FLOAT_EQ(a.getFloat("time"), 0.25f);
  s.setValue(0.8f);
  EXPECT_FLOAT_EQ(a.getFloat("time"), 0.8f);
  const auto taken = code<platform::Ref<platform::Object>>(scrub, "animator");
  EXPECT_EQ(taken.get(), &a);
}

class VolcanoTest : public SliderMembersTest {
 protected:
  VolcanoTest() {
    auto* shaders = &engine.service<platform::RenderSystem>()->shaders();
    lava = std::make_unique<platform::Material>(*shaders->find(platform::kShaderLit));
    mainSlider = &slider(4.0f);
    // The slider stands at 4 without telling anyone, while the first test expects a Lava of 3.5,
    // so the starting value cannot have come from the slider.
    mainSlider->setValueWithoutNotify(4.0f);
    smoke = &object("Smoke").addComponent<platform::ParticleSystem>();
    sound = &object("Sound").addComponent<platform::AudioSource>();
    sound->setClip(platform::Ref<platform::AudioClip>(&rumble));
    // Appended after the states already there, so a return to the first state can be told from
    // staying in Erupt.
    controller.states.push_back(state("Erupt"));
    volcano = &animator("Volcano");
    auto& v = object("Lesson").addComponent<SVolcane>();
    v.VolcanoM = platform::Ref<platform::Material>(lava.get());
    v.mainSlider = platform::Ref<platform::Slider>(mainSlider);
    v.smoke = platform::Ref<platform::ParticleSystem>(smoke);
    v.Volcano = platform::Ref<platform::Animator>(volcano);
    v.VolcanoSound = platform::Ref<platform::AudioSource>(sound);
    // Playing before the first frame, so finding it stopped afterwards shows that the member
    // stopped it.
    smoke->play();
    frames(1);
  }

  platform::AudioClip rumble{"rumble", 30.0f};
  std::unique_ptr<platform::Material> lava;
  platform::Slider* mainSlider = nullptr;
  platform::ParticleSystem* smoke = nullptr;
  platform::AudioSource* sound = nullptr;
  platform::Animator* volcano = nullptr;
};

TEST_F(VolcanoTest, StartsWithoutSmokeAtLavaThreeAndAHalf) {
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_FLOAT_EQ(lava->getFloat("Lava"), 3.5f);
}

TEST_F(VolcanoTest, TheSliderSetsLavaSmokeAndEruption) {
  struct Case {
    float value;
    bool smoking;
    bool erupting;  // controller enabled and sound playing
  };
  // Smoke runs at 2 and is off at 2.01; of the values tried only 0 erupts. Zero comes twice, the
  // second time after a stop, to show that the eruption can start again. Each value differs from
  // the one before it, so every row is a real change.
  const Case cases[] = {{0.0f, true, true},  {0.5f, true, false}, {3.0f, false, false},
                        {2.0f, true, false}, {0.0f, true, true},  {2.01f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Forced before the slider moves, so a row that ends the eruption has a state to fall back
    // from.
    volcano->play("Erupt");
    mainSlider->setValue(c.value);
    EXPECT_FLOAT_EQ(lava->getFloat("Lava"), c.value);
    EXPECT_EQ(smoke->isPlaying(), c.smoking);
    EXPECT_EQ(volcano->enabled(), c.erupting);
    EXPECT_EQ(sound->isPlaying(), c.erupting);
    // A stopped eruption goes back to the controller's first state.
    EXPECT_EQ(volcano->currentStateName(), c.erupting ? "Erupt" : "Idle");
  }
}

}  // namespace
}  // namespace app::test
