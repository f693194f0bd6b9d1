/*
 * Warns of animation tracks that would move nothing. It goes through the components of a scene,
 * picks out the placed models and looks up, from each model's object, the paths that the clips of
 * its animators name. The paths of a clip are gathered first and looked up afterwards, so a path
 * shared by several tracks gives one warning. The scene is only read.
 */
#include "apps/kitab/ModelCheck.h"

#include <set>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFaults.h"
#include "platform/data/PlacedModel.h"

namespace kitab {

namespace {

// Every path the clip's tracks name, in track order, each once.
std::vector<std::string> clipTrackPaths(const platform::AnimationClip& clip) {
  std::vector<std::string> paths;
  std::set<std::string, std::less<>> seen;
  auto add = [&](const std::string& path) {
    // The set tells whether a path is new, and the vector keeps the order, which the set would
    // lose: tracks on b, a, b give b, a.
    if (seen.insert(path).second) paths.push_back(path);
  };
  for (const auto& t : clip.positions) add(t.path);
  for (const auto& t : clip.rotations) add(t.path);
  for (const auto& t : clip.eulerRotations) add(t.path);
  for (const auto& t : clip.scales) add(t.path);
  for (const auto& t : clip.activeFlags) add(t.path);
  for (const auto& t : clip.floatProperties) add(t.path);
  for (const auto& t : clip.componentFields) add(t.path);
  return paths;
}

void warnPlacedModel(const platform::PlacedModel& placed, platform::DataFaults& faults) {
  const platform::SceneObject& object = placed.sceneObject();
  // Shared by all animators of the object, so a clip that several states or animators play is
  // looked through once.
  std::set<const platform::AnimationClip*> checked;
  for (const platform::Animator* animator : object.getComponents<platform::Animator>()) {
    if (!animator->controller()) continue;
    for (const platform::AnimatorState& state : animator->controller()->states) {
      const platform::AnimationClip* clip = state.clip.get();
      // A state may have no clip. Clips are told apart by address, so two of the same name are
      // both checked.
      if (clip == nullptr || !checked.insert(clip).second) continue;
      // Paths start at the object that has the Animator; an empty one means that object itself and
      // needs no search.
      for (const std::string& path : clipTrackPaths(*clip)) {
        // As the animator finds its targets.
        if (path.empty() || object.find(path) != nullptr) continue;
        faults.warn(placed.at, "the clip '" + clip->name() + "' that the Animator of '" +
                                   object.name() + "' plays animates '" + path +
                                   "', which neither the model '" + placed.asset +
                                   "' nor the scene's children there have");
      }
    }
  }
}

}  // namespace

void warnClipPathsModelsLack(const platform::Scene& scene, platform::DataFaults& faults) {
  scene.forEachComponent([&](const platform::Component& c) {
    // The cast gives null for other kinds of component, which are passed over.
    if (const auto* placed = dynamic_cast<const platform::PlacedModel*>(&c)) {
      warnPlacedModel(*placed, faults);
    }
  });
}

}  // namespace kitab
