/*
 * Queues scene loads and unloads and carries them out in advance(), unloads before loads. Each
 * request returns an operation at once, already marked failed if the request was refused. Scenes
 * are owned by one list that also holds the persistent scene, so lookups and counts meant for
 * ordinary scenes have to skip it. The active scene is kept as an id, not a pointer, and resolves
 * to null once that scene has left the list.
 */
#include "platform/runtime/scenes/SceneManager.h"

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

SceneManager::SceneManager(Context& context) : context_(context) {}

SceneManager::~SceneManager() {
  closeAll();
}

// A name listed twice gives its first position.
int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The result is never null, so callers can test failed() on it directly.
AsyncOperationPtr SceneManager::failed(std::string message) {
  context_.log().error(std::move(message));
  auto op = std::make_shared<AsyncOperation>();
  op->markFailed();
  return op;
}

AsyncOperationPtr SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
  std::unique_ptr<ScenePreparation> preparation;
  if (source_ != nullptr && source_->has(name)) preparation = source_->prepare(name);
  if (!preparation) {
    return failed("scene '" + std::string(name) + "' cannot be loaded: there is no such scene");
  }
  auto op = std::make_shared<AsyncOperation>();
  loads_.push_back({op, std::string(name), buildIndexOf(name), mode, std::move(preparation)});
  return op;
}

AsyncOperationPtr SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    return failed("scene with build index " + std::to_string(buildIndex) +
                  " cannot be loaded: the build list has " + std::to_string(buildList_.size()) +
                  " scenes");
  }
  return loadSceneAsync(std::string_view(buildList_[static_cast<std::size_t>(buildIndex)]), mode);
}

void SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
  AsyncOperationPtr op = loadSceneAsync(name, mode);
  // A successful request has just appended its entry, so the last one is the load made here. The
  // flag makes advance() wait for its preparation.
  if (!op->failed()) loads_.back().synchronous = true;
}

void SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    (void)loadSceneAsync(buildIndex, mode);  // logs the fault
    return;
  }
  loadScene(std::string_view(buildList_[static_cast<std::size_t>(buildIndex)]), mode);
}

AsyncOperationPtr SceneManager::requestUnload(Scene* scene, const std::string& what) {
  if (scene == nullptr || scene == persistent_) {
    return failed("cannot unload " + what + ": it is not loaded");
  }
  // A repeated request shares the first operation. This check has to come before the count below,
  // which would otherwise treat the scene as one more to remove.
  for (const auto& u : unloads_) {
    if (u.scene == scene->handle()) return u.operation;  // already on its way out
  }
  // Counts the scenes left once the queued unloads are done. With three open and one queued, 3 - 1
  // = 2, so another unload is accepted; the next finds 3 - 2 = 1 and is refused.
  const std::size_t remaining = sceneCount() - unloads_.size();
  if (remaining <= 1) {
    return failed("cannot unload " + what + ": it is the only open scene");
  }
  auto op = std::make_shared<AsyncOperation>();
  unloads_.push_back({op, scene->handle()});
  return op;
}

AsyncOperationPtr SceneManager::unloadSceneAsync(const SceneHandle& scene) {
  return requestUnload(find(scene), "scene '" + scene.name + "'");
}

AsyncOperationPtr SceneManager::unloadSceneAsync(int buildIndex) {
  return requestUnload(findByBuildIndex(buildIndex),
                       "the scene with build index " + std::to_string(buildIndex));
}

AsyncOperationPtr SceneManager::unloadSceneAsync(std::string_view name) {
  return requestUnload(findByName(name), "scene '" + std::string(name) + "'");
}

Scene* SceneManager::activeScene() const {
  const std::size_t i = indexOfScene(active_);
  return i < scenes_.size() ? scenes_[i].get() : nullptr;
}

SceneHandle SceneManager::activeSceneHandle() const {
  const Scene* s = activeScene();
  return s ? handleOf(*s) : SceneHandle{};
}

bool SceneManager::setActiveScene(const SceneHandle& scene) {
  Scene* s = find(scene);
  if (s == nullptr || s == persistent_) return false;
  if (s->handle() == active_) return true;
  // Taken before active_ changes, since handlers receive both scenes. It is an empty handle with
  // id 0 when no scene was active.
  const SceneHandle previous = activeSceneHandle();
  active_ = s->handle();
  activeSceneChanged.raise(previous, handleOf(*s));
  return true;
}

// Returns the list size when no scene has the id; callers compare against that.
std::size_t SceneManager::indexOfScene(std::uint64_t id) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i]->handle() == id) return i;
  }
  return scenes_.size();
}

Scene* SceneManager::find(const SceneHandle& scene) const {
  const std::size_t i = indexOfScene(scene.id);
  return i < scenes_.size() ? scenes_[i].get() : nullptr;
}

Scene* SceneManager::findByName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s.get() != persistent_ && s->name() == name) return s.get();
  }
  return nullptr;
}

Scene* SceneManager::findByBuildIndex(int buildIndex) const {
  for (const auto& s : scenes_) {
    if (s.get() != persistent_ && s->buildIndex() == buildIndex) return s.get();
  }
  return nullptr;
}

SceneHandle SceneManager::handleOf(const Scene& scene) {
  return SceneHandle{scene.handle(), scene.name(), scene.buildIndex()};
}

std::vector<Scene*> SceneManager::openScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s.get() != persistent_) out.push_back(s.get());
  }
  return out;
}

std::size_t SceneManager::sceneCount() const {
  return scenes_.size() - (persistent_ ? 1 : 0);
}

// Walks each scene depth first, parents before children and siblings in order. An inactive object
// is dropped together with its whole subtree.
SceneObject* SceneManager::findActiveObject(std::string_view name) const {
  for (const auto& s : scenes_) {
    std::vector<SceneObject*> stack;
    for (SceneObject* root : s->rootObjects()) stack.push_back(root);
    // The stack is popped from the back, so roots are reversed, and children pushed last to first,
    // to visit the first one first.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      if (o->name() == name) return o;
      for (std::size_t i = o->childCount(); i > 0; --i) stack.push_back(&o->child(i - 1));
    }
  }
  return nullptr;
}

// Moves the whole tree, as it is the root that gets adopted. The persistent scene is created on
// first use and is live before it takes any object.
void SceneManager::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  if (persistent_ == nullptr) {
    auto scene = std::make_unique<Scene>(context_, "DontDestroyOnLoad");
    scene->goLive();
    persistent_ = scene.get();
    scenes_.push_back(std::move(scene));
  }
  persistent_->adopt(*root);
}

void SceneManager::unloadNow(std::uint64_t sceneId) {
  const std::size_t i = indexOfScene(sceneId);
  if (i >= scenes_.size()) return;
  // Taken out of the list before it is destroyed, so lookups made while its objects shut down no
  // longer find it.
  std::unique_ptr<Scene> scene = std::move(scenes_[i]);
  scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
  // The handle copies the id, name and index now because the notifications below are raised after
  // the scene is gone.
  const SceneHandle handle = handleOf(*scene);
  const bool wasActive = sceneId == active_;
  scene.reset();  // objects get onDisable and onDestroy here
  // The oldest remaining ordinary scene becomes active. If none is left, active_ stays 0 and no
  // change is raised here.
  if (wasActive) {
    active_ = 0;
    for (const auto& s : scenes_) {
      if (s.get() != persistent_) {
        active_ = s->handle();
        break;
      }
    }
    if (Scene* next = activeScene()) activeSceneChanged.raise(handle, handleOf(*next));
  }
  sceneUnloaded.raise(handle);
}

// Builds the new scene before closing any other, so a failed build leaves the open scenes as they
// were. When a single-mode load of C replaces A (active) and B, unloading A makes B active,
// unloading B leaves none, and C then becomes active with an empty previous handle.
bool SceneManager::activate(PendingLoad& load) {
  auto scene = std::make_unique<Scene>(context_, load.name, load.buildIndex);
  Status built = load.preparation->build(*scene);
  if (!built) {
    context_.log().error("scene '" + load.name + "' cannot be loaded: " + built.error());
    load.operation->markFailed();
    return false;
  }
  if (load.mode == LoadSceneMode::Single) {
    // Ids are gathered first because unloadNow() erases from the list and runs handlers, either of
    // which would upset a loop over it.
    std::vector<std::uint64_t> replaced;
    for (const auto& s : scenes_) {
      if (s.get() != persistent_) replaced.push_back(s->handle());
    }
    for (std::uint64_t id : replaced) unloadNow(id);
  }
  Scene& live = *scene;
  // Listed before goLive(), so lookups made while the scene comes alive already find it. The
  // reference stays good because the list holds pointers, not the scenes themselves.
  scenes_.push_back(std::move(scene));
  live.goLive();
  // An additive load takes over as active scene only when there is none.
  if (load.mode == LoadSceneMode::Single || activeScene() == nullptr) {
    setActiveScene(handleOf(live));
  }
  sceneLoaded.raise(handleOf(live), load.mode);
  // Comes last, so completion callbacks run after the sceneLoaded handlers, with the scene live
  // and listed.
  load.operation->complete();
  return true;
}

void SceneManager::advance() {
  // Unloads asked for before this point, in order.
  if (!unloads_.empty()) {
    std::vector<PendingUnload> batch;
    // Swapping empties the queue, so unloads requested by handlers during this loop wait for the
    // next call instead of changing the vector being walked.
    batch.swap(unloads_);
    for (auto& u : batch) {
      unloadNow(u.scene);
      u.operation->complete();
    }
  }
  if (loads_.empty()) return;
  // Loads activate in the order they were asked for: one that is not ready, or whose
  // activation is held, holds back the ones after it. Loads asked for by the handlers of
  // this frame's notifications wait for the next frame.
  std::vector<PendingLoad> batch;
  batch.swap(loads_);
  std::vector<PendingLoad> waiting;
  bool blocked = false;
  for (auto& load : batch) {
    // Blocked loads still advance, so their preparation goes on while they queue. The wait below
    // is skipped for them, since they could not activate now anyway.
    load.preparation->advance();
    if ((load.synchronous || waitForPreparations_) && !blocked) load.preparation->waitUntilReady();
    const bool ready = load.preparation->ready();
    // Scales preparation into the range below the held value: half prepared reports 0.9 * 0.5 =
    // 0.45. The step to 1 comes from complete().
    load.operation->setProgress(ready ? kHeldLoadProgress
                                      : kHeldLoadProgress * load.preparation->progress());
    if (blocked || !ready || !load.operation->allowSceneActivation()) {
      blocked = true;
      waiting.push_back(std::move(load));
      continue;
    }
    activate(load);  // done or failed, it leaves the queue
  }
  // Requests made during the loop go behind the ones still waiting, which keeps the order of
  // asking.
  for (auto& later : loads_) waiting.push_back(std::move(later));
  loads_ = std::move(waiting);
}

void SceneManager::closeAll() {
  // Queued requests are dropped without completing their operations, so their callbacks do not
  // run.
  loads_.clear();
  unloads_.clear();
  // Newest first, so a scene never outlives the scenes loaded before it.
  while (!scenes_.empty()) {
    std::unique_ptr<Scene> last = std::move(scenes_.back());
    scenes_.pop_back();
    // Cleared before the scene is destroyed, so nothing reached during its teardown sees a pointer
    // to it.
    if (last.get() == persistent_) persistent_ = nullptr;
    last.reset();
  }
  persistent_ = nullptr;
  active_ = 0;
}

}  // namespace platform
