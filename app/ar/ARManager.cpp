#include "app/ar/ARManager.h"

#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

namespace {

// Depth first, in scene load order. The persistent scene holds the AR rig, whose target
// objects may bear the level's name, so it is not searched.
platform::SceneObject* findActiveInOpenScenes(const platform::SceneManager& scenes,
                                              std::string_view name) {
  std::vector<platform::SceneObject*> stack;
  for (platform::Scene* scene : scenes.openScenes()) {
    std::vector<platform::SceneObject*> roots = scene->rootObjects();
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
      platform::SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      if (o->name() == name) return o;
      for (std::size_t i = o->childCount(); i > 0; --i) stack.push_back(&o->child(i - 1));
    }
  }
  return nullptr;
}

}  // namespace

void ARManager::describe(platform::TypeBuilder<ARManager>& t) {
  t.name("ARManager");
  t.inherits<platform::TrackingHandler>();
  t.field("currentTrackable", &ARManager::currentTrackable);
  t.operation("LoadLevel", &ARManager::LoadLevel);
  t.operation("DestroyLevelData", &ARManager::DestroyLevelData);
}

ArLevelFlags& ARManager::flags() const {
  return platform::Engine::of(*this)->state<ArLevelFlags>();
}

void ARManager::onTrackingFound() {
  defaultFoundHandling();
  ArLevelFlags& f = flags();
  if (f.appIsPaused || f.working || f.loaded || f.lostQueued) return;
  f.working = true;
  f.loaded = true;
  startRoutine(LoadLevel(targetName()));
}

platform::Routine ARManager::LoadLevel(std::string levelName) {
  platform::Engine* engine = platform::Engine::of(*this);
  requestedLevel_ = levelName;
  keepRigAcrossLoads();
  platform::AsyncOperationPtr load = engine->scenes().loadSceneAsync(levelName);
  if (load->failed()) {
    // A refused load never completes; the engine has logged it.
    co_await platform::NextFrame{};
  } else {
    co_await *load;
  }
  flags().working = false;
}

void ARManager::onTrackingLost() {
  ArLevelFlags& f = flags();
  if (f.working) {
    f.lostQueued = true;
    return;
  }
  f.lostQueued = false;
  f.working = true;
  defaultLostHandling();
  DestroyLevelData(targetName());
  platform::Engine::of(*this)->memory().collect();
  f.working = false;
  f.loaded = false;
}

void ARManager::DestroyLevelData(std::string objectName) {
  platform::Engine* engine = platform::Engine::of(*this);
  if (platform::SceneObject* level = findActiveInOpenScenes(engine->scenes(), objectName)) {
    level->scene().destroy(*level);
  }
  (void)engine->memory().unloadUnusedAssets();
}

void ARManager::onApplicationPause(bool pauseState) {
  flags().appIsPaused = pauseState;
}

void ARManager::keepRigAcrossLoads() {
  platform::SceneManager& scenes = platform::Engine::of(*this)->scenes();
  if (&scene() != scenes.persistentScene()) scenes.keepAcrossLoads(sceneObject());
  if (rigKept_) return;
  rigKept_ = true;
  scenes.sceneLoaded.subscribe(*this, "OnSceneLoaded",
                               [this](platform::SceneHandle loaded, platform::LoadSceneMode mode) {
                                 onSceneLoaded(loaded, mode);
                               });
}

void ARManager::onSceneLoaded(const platform::SceneHandle& loaded, platform::LoadSceneMode mode) {
  if (mode != platform::LoadSceneMode::Single || loaded.name == requestedLevel_) return;
  // Another scene replaced the level: nothing is loaded any more, and the rig's lesson is over.
  ArLevelFlags& f = flags();
  f.loaded = false;
  f.working = false;
  f.lostQueued = false;
  rigKept_ = false;
  platform::Engine::of(*this)->scenes().sceneLoaded.unsubscribe(*this, "OnSceneLoaded");
  platform::SceneObject* root = &sceneObject();
  while (root->parent() != nullptr) root = root->parent();
  root->scene().destroy(*root);
}

}  // namespace app
