/*
 * Finds a level's object by name and moves it with the tracked page. The search result is kept
 * between frames together with the placement the object had when found. Each later call combines
 * that stored placement with the page's current transform, so movement does not accumulate.
 */
#include "app/ar/LevelOnPage.h"

#include <vector>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/Tracker.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/runtime/scenes/SceneManager.h"

namespace app {

platform::SceneObject* findActiveInOpenScenes(const platform::SceneManager& scenes,
                                              std::string_view name) {
  std::vector<platform::SceneObject*> stack;
  for (platform::Scene* scene : scenes.openScenes()) {
    std::vector<platform::SceneObject*> roots = scene->rootObjects();
    // Roots and children are pushed in reverse, so the first of them is popped first.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
      platform::SceneObject* o = stack.back();
      stack.pop_back();
      // Skips the whole subtree, since nothing below an inactive object is active in the
      // hierarchy.
      if (!o->activeInHierarchy()) continue;
      if (o->name() == name) return o;
      for (std::size_t i = o->childCount(); i > 0; --i) stack.push_back(&o->child(i - 1));
    }
  }
  return nullptr;
}

void LevelOnPage::follow(const platform::ImageTarget& target, const platform::Tracker& tracker,
                         const platform::SceneManager& scenes, std::string_view levelName) {
  if (!target.isTracked() || !tracker.pose(target)) return;
  platform::SceneObject* level = level_.get();
  if (level == nullptr || level->isDestroyPending() || !level->activeInHierarchy() ||
      level->name() != levelName) {
    level = findActiveInOpenScenes(scenes, levelName);
    if (level == nullptr) {
      level_ = {};
      return;
    }
    // Placement is read only from an object not already held, because the setters below overwrite
    // these same values.
    if (level != level_.get()) {
      level_ = platform::Ref<platform::SceneObject>(level);
      const platform::Transform& own = level->transform();
      position_ = own.localPosition();
      rotation_ = own.localRotation();
      scale_ = own.localScale();
    }
  }
  const platform::Transform& page = target.transform();
  platform::Transform& t = level->transform();
  // With a page scale of 2, a stored x of 0.5 lands 1 unit from the page's origin.
  t.setPosition(page.transformPoint(position_));
  t.setRotation(page.rotation() * rotation_);
  t.setLossyScale(page.lossyScale() * scale_);
}

}  // namespace app
