#include "app/ar/ARManager.h"

#include "app/ar/LevelOnPage.h"
#include "platform/ar/ImageTarget.h"
#include "platform/ar/Tracker.h"

#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void ARManager::describe(platform::TypeBuilder<ARManager>& t) {
  t.name("ARManager");
  t.inherits<platform::TrackingHandler>();
  t.field("currentTrackable", &ARManager::currentTrackable);
  t.operation("LoadLevel", &ARManager::LoadLevel);
  t.operation("DestroyLevelData", &ARManager::DestroyLevelData);
}

ArLevelFlags& ARManager::flags() const {
  return engine().state<ArLevelFlags>();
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
  platform::SceneManager& scenes = engine().scenes();
  platform::AsyncOperationPtr load = scenes.loadSceneAsync(levelName);
  if (load->failed()) {
    // A refused load never completes; the engine has logged it. The rig stays where it is.
    co_await platform::NextFrame{};
    flags().working = false;
    co_return;
  }
  const platform::SceneHandle left = keepRigAcrossLoads();
  // A level whose data is broken fails when it would replace the open scenes: the routine
  // goes on as for a refused load instead of waiting for good.
  // Named and holding a plain pointer: a shared pointer captured in a temporary of the
  // co_await was released twice by the compiler.
  const platform::AsyncOperation* op = load.get();
  platform::WaitUntil arrived{[op] { return op->isDone() || op->failed(); }};
  co_await std::move(arrived);
  if (load->failed()) returnRigTo(left);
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
  engine().memory().collect();
  f.working = false;
  f.loaded = false;
}

void ARManager::DestroyLevelData(std::string objectName) {
  platform::Engine& engine = this->engine();
  if (platform::SceneObject* level = findActiveInOpenScenes(engine.scenes(), objectName)) {
    level->scene().destroy(*level);
  }
  (void)engine.memory().unloadUnusedAssets();
}

void ARManager::lateUpdate() {
  const platform::ImageTarget* page = imageTarget();
  const platform::Tracker* tracker = service<platform::Tracker>();
  if (page == nullptr || tracker == nullptr) return;
  levelOnPage_.follow(*page, *tracker, engine().scenes(), targetName());
}

void ARManager::onApplicationPause(bool pauseState) {
  flags().appIsPaused = pauseState;
}

platform::SceneObject& ARManager::rigRoot() const {
  platform::SceneObject* root = &sceneObject();
  while (root->parent() != nullptr) root = root->parent();
  return *root;
}

platform::SceneHandle ARManager::keepRigAcrossLoads() {
  platform::SceneManager& scenes = engine().scenes();
  const platform::SceneHandle left = platform::SceneManager::handleOf(scene());
  if (&scene() != scenes.persistentScene()) scenes.keepAcrossLoads(sceneObject());
  if (!rigKept_) {
    rigKept_ = true;
    scenes.sceneLoaded.subscribe(
        *this, "OnSceneLoaded", [this](platform::SceneHandle loaded, platform::LoadSceneMode mode) {
          onSceneLoaded(loaded, mode);
        });
  }
  return left;
}

void ARManager::returnRigTo(const platform::SceneHandle& home) {
  platform::SceneManager& scenes = engine().scenes();
  platform::Scene* original = scenes.find(home);
  if (original == nullptr || &scene() != scenes.persistentScene()) return;
  original->adopt(rigRoot());
}

bool ARManager::isLevelOfRig(const std::string& sceneName) const {
  for (const ARManager* handler : rigRoot().getComponentsInChildren<ARManager>(true)) {
    if (handler->targetName() == sceneName) return true;
  }
  return false;
}

void ARManager::onSceneLoaded(const platform::SceneHandle& loaded, platform::LoadSceneMode mode) {
  // Any target of the rig may have loaded this level, not only this handler's own.
  if (mode != platform::LoadSceneMode::Single || isLevelOfRig(loaded.name)) return;
  // Another scene replaced the level: nothing is loaded any more, and the rig's lesson is over.
  ArLevelFlags& f = flags();
  f.loaded = false;
  f.working = false;
  f.lostQueued = false;
  rigKept_ = false;
  engine().scenes().sceneLoaded.unsubscribe(*this, "OnSceneLoaded");
  platform::SceneObject& root = rigRoot();
  root.scene().destroy(root);
}

}  // namespace app
