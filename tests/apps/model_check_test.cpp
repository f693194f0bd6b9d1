/*
 * Checks the warnings given when an Animator's clip moves a path that neither the object's model
 * nor its scene children have. The fixture builds a small lesson scene, each test attaches clips
 * through animate(), and warnings() runs the check and returns its texts for an exact comparison.
 * animate() has to come first, since the check reads the scene as it stands at that call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/kitab/ModelCheck.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "tests/platform/data/ContentFolderFixture.h"
#include "tests/platform/data/ModelFixture.h"

namespace platform::test {
namespace {

class ModelCheckTest : public ContentFolderTest {
 protected:
  ModelCheckTest() : ContentFolderTest("modelcheck") {
    addTestModelLoader(assets);
    write("models/heart.glb", "heart");
    // Heart is the first object, hence "/objects/0/model" in the expected texts. Label comes from
    // the scene rather than the model, and Box has no model at all.
    const auto data = nlohmann::json::parse(R"({"objects": [
      {"name": "Heart", "model": {"asset": "models/heart.glb"}, "children": [{"name": "Label"}]},
      {"name": "Box", "children": [{"name": "Lid"}]}]})");
    DataFaults faults("scenes/lesson.json");
    EXPECT_TRUE(SceneLoader(engine.registry(), assets).build(data, scene, faults));
  }

  // An Animator on `object` playing one clip per entry of `states`, each track path a track.
  void animate(const char* object, const std::vector<std::vector<std::string>>& states) {
    auto& controller = controllers.emplace_back(std::make_unique<AnimatorController>());
    for (const auto& paths : states) {
      // The number runs on across calls to animate(): after one clip for Box, Heart's first is
      // "clip1".
      auto& clip = clips.emplace_back(
          std::make_unique<AnimationClip>("clip" + std::to_string(clips.size())));
      for (const std::string& p : paths) {
        // Tracks of several kinds, as a clip file mixes them.
        if (clip->positions.size() <= clip->activeFlags.size()) {
          clip->positions.push_back({p, {}});
        } else {
          clip->activeFlags.push_back({p, {}});
        }
      }
      AnimatorState state;
      state.name = clip->name();
      state.clip = Ref<AnimationClip>(clip.get());
      controller->states.push_back(state);
    }
    // `object` must name something in the scene, as the result of find() is used unchecked.
    scene.find(object)->addComponent<Animator>().setController(
        Ref<AnimatorController>(controller.get()));
  }

  std::vector<std::string> warnings() {
    DataFaults faults("scenes/lesson.json");
    kitab::warnClipPathsModelsLack(scene, faults);
    EXPECT_EQ(faults.size(), 0u);  // warnings only
    std::vector<std::string> texts;
    for (const auto& f : faults.warnings()) texts.push_back(f.text());
    return texts;
  }

  // Clips and controllers are declared before the scene so that they outlive it: members are
  // destroyed in reverse order. Holding them by unique_ptr keeps their addresses fixed while the
  // vectors grow.
  std::vector<std::unique_ptr<AnimationClip>> clips;
  std::vector<std::unique_ptr<AnimatorController>> controllers;
  Scene scene{engine.context(), "lesson"};
};

TEST_F(ModelCheckTest, ClipPathsTheModeledObjectLacksAreWarnedOfOnce) {
  // Model nodes, the scene's own child and the object itself are all there.
  animate("Heart", {{"", "Body", "Body/Ventricle", "Label", "Body/Aorta", "Lung"},
                    {"Body/Valve", "Lung", "Lung"}});
  // "Lung" is reported once for each clip, even though clip1 has it twice. The order counts too:
  // clip0 before clip1.
  EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "scenes/lesson.json: /objects/0/model: the clip 'clip0' that the "
                            "Animator of 'Heart' plays animates 'Body/Aorta', which neither the "
                            "model 'models/heart.glb' nor the scene's children there have",
                            "scenes/lesson.json: /objects/0/model: the clip 'clip0' that the "
                            "Animator of 'Heart' plays animates 'Lung', which neither the model "
                            "'models/heart.glb' nor the scene's children there have",
                            "scenes/lesson.json: /objects/0/model: the clip 'clip1' that the "
                            "Animator of 'Heart' plays animates 'Lung', which neither the model "
                            "'models/heart.glb' nor the scene's children there have"}));
}

TEST_F(ModelCheckTest, ObjectsWithoutAModelAreLeftToTheirClips) {
  // Box has no "Hinge", yet without a model nothing is said.
  animate("Box", {{"Lid", "Hinge"}});
  animate("Heart", {{"Body/Valve"}});
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace platform::test
