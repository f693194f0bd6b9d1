/*
 * Writes small content folders and builds scenes from them, to show that scene files, the assets
 * they name and the component settings they hold arrive intact or are reported with their place.
 * The lesson tests share one scene text whose sound can be swapped, so the same scene serves for a
 * good build, a strict check and a tolerant run. The interface test uses scenes of its own, first
 * a valid menu and then one with a wrong setting in three components. In all of them build returns
 * the list of faults, and an empty list has to come first before the objects are looked into.
 */
#include "AssetsFixture.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/audio/Wav.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform::test {
namespace {

// Assets must be on disk before a scene that names them is built, so the constructor writes them
// and a test adds just its scene file. The scene text is a function rather than a file because the
// tests differ in the sound they name.
class LessonSceneTest : public AssetsTest {
 protected:
  LessonSceneTest() {
    write(
        "materials/red.json",
        R"({"type": "Material", "fields": {"shader": "Builtin/Lit", "colors": {"_BaseColor": "#FF0000"}}})");
    write("sprites/play.json", R"({"type": "Sprite", "fields": {"size": [32, 32]}})");
    write("clips/beat.json", R"({"type": "AnimationClip", "fields": {"length": 1,
      "events": [{"time": 1, "operation": "Alert", "argument": "Ended"}]}})");
    // Idle has no clip and Beat has one, so the order of the states matters to the test that looks
    // at the clip of states[1].
    write("controllers/heart.json", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "Start", "kind": "Trigger"}],
      "states": [{"name": "Idle"}, {"name": "Beat", "clip": {"asset": "clips/beat.json"}}],
      "transitions": [{"from": "Idle", "to": "Beat", "conditions": [{"parameter": "Start"}]}]}})");
    write("videos/intro.json", R"({"type": "VideoClip", "fields": {"length": 4}})");
    // The wave file is written straight to its path, so the folder has to exist first.
    std::filesystem::create_directories(root / "sounds");
    // 4410 samples at 44100 a second on one channel make 0.1 seconds, the length that the test of
    // the whole scene expects.
    const std::vector<float> samples(4410, 0.0f);
    EXPECT_TRUE(writeWav16(root / "sounds/beat.wav", samples, 44100, 1));
  }

  // The clip path is pasted into the JSON without escaping, so it must hold no quotes or
  // backslashes. The sound source is the fourth component of the first object; moving it changes
  // the path /objects/0/components/3 that a fault test expects.
  static std::string lesson(const std::string& soundClip) {
    return R"({"objects": [
      {"name": "Heart", "components": [
        {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:sphere"}}},
        {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/red.json"}]}},
        {"type": "Animator", "fields": {"controller": {"asset": "controllers/heart.json"}}},
        {"type": "AudioSource", "fields": {"clip": {"asset": ")" +
           soundClip + R"("}}}]},
      {"name": "PlayButton", "components": [
        {"type": "Image", "fields": {"sprite": {"asset": "sprites/play.json"}}}]},
      {"name": "Screen", "components": [
        {"type": "VideoPlayer", "fields": {"clip": {"asset": "videos/intro.json"}}}]}
    ]})";
  }
};

// Each reference in the lesson is followed to a value known from the asset's own file, since a
// reference that is merely set could still point at the wrong thing.
TEST_F(LessonSceneTest, SceneReferringToEveryKindBuilds) {
  write("scenes/lesson.json", lesson("sounds/beat.wav"));
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("lesson", scene), std::vector<std::string>{});

  SceneObject* heart = scene->find("Heart");
  ASSERT_NE(heart, nullptr);
  const Ref<Mesh>& mesh = heart->getComponent<MeshFilter>()->mesh;
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->vertexCount(), 0u);
  const Ref<Material> material = heart->getComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_TRUE(material);
  // "#FF0000" gives red 1, green 0 and blue 0; with no alpha digits the colour is opaque.
  EXPECT_EQ(material->color(), (Color{1, 0, 0, 1}));
  const Ref<AnimatorController>& controller = heart->getComponent<Animator>()->controller();
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->states.size(), 2u);
  // Goes one level deeper: the clip is named by the controller file, not by the scene.
  EXPECT_TRUE(controller->states[1].clip);
  const Ref<AudioClip> sound = heart->getComponent<AudioSource>()->clip();
  ASSERT_TRUE(sound);
  // 4410 / 44100 = 0.1.
  EXPECT_FLOAT_EQ(sound->length(), 0.1f);
  const Ref<Sprite>& sprite = scene->find("PlayButton")->getComponent<Image>()->sprite;
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->size, Vec2(32, 32));
  const Ref<VideoClip> video = scene->find("Screen")->getComponent<VideoPlayer>()->clip();
  ASSERT_TRUE(video);
  EXPECT_FLOAT_EQ(video->length(), 4.0f);
}

TEST_F(LessonSceneTest, ABadAssetIsAFaultOfTheScene) {
  // This has to come before the build. The test below builds the same damaged sound without this
  // call and gets no fault.
  assets.setStandIns(false);  // as a check of the content has it
  // The text starts like a wave file, with RIFF and WAVE in their places, but ends right after the
  // name of its first chunk. The name and opening bytes look right, so the damage shows up when
  // the contents are read.
  write("sounds/broken.wav", "RIFF....WAVEnope");
  write("scenes/lesson.json", lesson("sounds/broken.wav"));
  std::unique_ptr<Scene> scene;
  const std::vector<std::string> faults = build("lesson", scene);
  ASSERT_EQ(faults.size(), 1u);
  // A search with rfind from position 0 can match at the very start or not at all, so this tests
  // for a prefix. The prefix gives the scene, the place in it and the asset; the reason that
  // follows is left open.
  EXPECT_EQ(faults[0].rfind("scenes/lesson.json: /objects/0/components/3/fields/clip/asset: "
                            "asset 'sounds/broken.wav': ",
                            0),
            0u)
      << faults[0];
}

TEST_F(LessonSceneTest, ADamagedSoundCostsOnlyItsSoundInARun) {
  write("sounds/broken.wav", "RIFF....WAVEnope");
  write("scenes/lesson.json", lesson("sounds/broken.wav"));
  std::unique_ptr<Scene> scene;
  EXPECT_TRUE(build("lesson", scene).empty()) << "the scene still loads";
}

// The interface's settings as a scene file writes them: names for the kinds, a record for a
// button's colours, a reference for the graphic it tints.
TEST_F(AssetsTest, InterfaceSettingsReadFromASceneFile) {
  // The button's graphic is a Text on the child "Play/Label", which comes later in the file than
  // the button. The reference can therefore be filled in only once the child exists, not while the
  // button's fields are first read.
  write("scenes/menu.json", R"({"objects": [
    {"name": "Play", "components": [
      {"type": "RectTransform"},
      {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial90", "fillOrigin": 2,
                                   "fillClockwise": false, "preserveAspect": true}},
      {"type": "Button", "fields": {"transition": "ColorTint",
        "targetGraphic": {"ref": "Play/Label", "component": "Text"},
        "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0.25}}}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform"},
        {"type": "Text", "fields": {"text": "Jouer", "alignment": "UpperLeft", "fontStyle": "Bold",
                                    "horizontalOverflow": "Overflow", "lineSpacing": 1.2}}]}]}
  ]})");
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("menu", scene), std::vector<std::string>{});
  SceneObject* play = scene->find("Play");
  ASSERT_NE(play, nullptr);
  const Image* image = play->getComponent<Image>();
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial90);
  EXPECT_EQ(image->fillOrigin, 2);
  EXPECT_FALSE(image->fillClockwise);
  EXPECT_TRUE(image->preserveAspect);
  const Button* button = play->getComponent<Button>();
  const Text* label = scene->find("Play/Label")->getComponent<Text>();
  // Compares addresses: the reference must lead to that very component, not to an equal one.
  EXPECT_EQ(button->targetGraphic.get(), label);
  EXPECT_EQ(button->colors.pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(button->colors.fadeDuration, 0.25f);
  // The file's colour record gives two members. Those it leaves out, like this one, must keep
  // their defaults instead of being cleared.
  EXPECT_EQ(button->colors.normalColor, kColorWhite);
  EXPECT_EQ(label->alignment, TextAlignment::UpperLeft);
  EXPECT_EQ(label->fontStyle, FontStyle::Bold);
  EXPECT_EQ(label->horizontalOverflow, HorizontalWrapMode::Overflow);
  // Not in the file, so this is the default; setting the horizontal mode must not change the
  // vertical one.
  EXPECT_EQ(label->verticalOverflow, VerticalWrapMode::Truncate);
  EXPECT_FLOAT_EQ(label->lineSpacing, 1.2f);

  // Three components with one mistake apiece: an origin of 7, a colour member called "pressed"
  // where the valid menu has "pressedColor", and an alignment that is not a full name.
  write("scenes/bad.json", R"({"objects": [{"name": "B", "components": [
    {"type": "Image", "fields": {"fillOrigin": 7}},
    {"type": "Button", "fields": {"colors": {"pressed": [1, 1, 1, 1]}}},
    {"type": "Text", "fields": {"alignment": "Middle"}}]}]})");
  const std::vector<std::string> faults = build("bad", scene);
  // Three faults from one build show that reading goes on after a bad component. They are expected
  // in the order of the components.
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_NE(faults[0].find("/objects/0/components/0/fields/fillOrigin"), std::string::npos)
      << faults[0];
  EXPECT_NE(faults[1].find("/objects/0/components/1/fields/colors"), std::string::npos)
      << faults[1];
  EXPECT_NE(faults[2].find("/objects/0/components/2/fields/alignment"), std::string::npos)
      << faults[2];
}

}  // namespace
}  // namespace platform::test
