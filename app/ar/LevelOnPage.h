// LevelOnPage: keeps a loaded level standing on its target's page. A level scene is made in
// page widths, its object (named after the target) placed relative to the page as its scene
// data places it relative to the world's origin; while the tracker sees the page, the level's
// object is put each frame where that placement lands on the target. Levels shown by a
// scripted find, with no measured pose, stay where their scene puts them. Held by the
// ARManager of the target; main thread only.
#pragma once

#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"

namespace platform {
class ImageTarget;
class SceneManager;
class Tracker;
}  // namespace platform

namespace app {

class LevelOnPage {
 public:
  LevelOnPage() = default;
  // A copy (a cloned handler's) has seen no level yet.
  LevelOnPage(const LevelOnPage&) {}
  LevelOnPage& operator=(const LevelOnPage&) { return *this; }

  // Places the level object `levelName` of the open scenes (found as the loader's destroy finds
  // it) on `target`'s page, if the tracker has a pose for it.
  void follow(const platform::ImageTarget& target, const platform::Tracker& tracker,
              const platform::SceneManager& scenes, std::string_view levelName);

 private:
  platform::Ref<platform::SceneObject> level_;
  // The level object's own placement, read when it was first seen.
  platform::Vec3 position_{0.0f};
  platform::Quat rotation_ = platform::quatIdentity();
  platform::Vec3 scale_{1.0f};
};

// The first active object of that name in the open scenes, depth first in scene load order;
// the persistent scene, which holds the AR rig, is not searched.
platform::SceneObject* findActiveInOpenScenes(const platform::SceneManager& scenes,
                                              std::string_view name);

}  // namespace app
