// SceneManager: the open scenes of a run, in load order, and their loading and unloading.
// Scenes come from a SceneSource by name; the build list maps build indices to names
// (index 0 the intro, index 1 the hub). Loads and unloads are requests that progress at
// the end of each frame; a single-mode load replaces every open scene except the
// persistent one, which holds the objects kept across loads. An unknown scene is logged
// and its load never completes; the only open scene cannot be unloaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/runtime/scenes/AsyncOperation.h"
#include "platform/runtime/scenes/SceneHandle.h"
#include "platform/runtime/scenes/SceneSource.h"

namespace platform {

class Context;
class Scene;
class SceneObject;

class SceneManager {
 public:
  explicit SceneManager(Context& context);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void setSource(SceneSource* source) { source_ = source; }
  // Headless runs wait, at the end of the frame after a load was asked for, for a
  // preparation still running on another thread, so that a run is the same every time.
  void setWaitForPreparations(bool wait) { waitForPreparations_ = wait; }
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  // The scene's position in the build list, or −1.
  int buildIndexOf(std::string_view name) const;

  AsyncOperationPtr loadSceneAsync(std::string_view name,
                                   LoadSceneMode mode = LoadSceneMode::Single);
  AsyncOperationPtr loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Not awaited: the scene is there from the end of this frame.
  void loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  AsyncOperationPtr unloadSceneAsync(const SceneHandle& scene);
  AsyncOperationPtr unloadSceneAsync(int buildIndex);
  AsyncOperationPtr unloadSceneAsync(std::string_view name);

  Scene* activeScene() const;
  SceneHandle activeSceneHandle() const;
  bool setActiveScene(const SceneHandle& scene);

  Scene* find(const SceneHandle& scene) const;
  Scene* findByName(std::string_view name) const;
  Scene* findByBuildIndex(int buildIndex) const;
  static SceneHandle handleOf(const Scene& scene);
  // Open scenes in load order, without the persistent scene.
  std::vector<Scene*> openScenes() const;
  std::size_t sceneCount() const;
  // The first active object of that name in any open scene, the persistent one included.
  SceneObject* findActiveObject(std::string_view name) const;

  // Keeps the object's root (and so the object) through single-mode loads.
  void keepAcrossLoads(SceneObject& object);
  Scene* persistentScene() const { return persistent_; }

  Notification<SceneHandle, LoadSceneMode> sceneLoaded;
  Notification<SceneHandle> sceneUnloaded;
  Notification<SceneHandle, SceneHandle> activeSceneChanged;  // previous, new

  // For the engine: every scene in load order, the persistent one included.
  std::size_t allSceneCount() const { return scenes_.size(); }
  Scene& sceneAt(std::size_t index) const { return *scenes_[index]; }
  // End of frame: progress loads and unloads, raise the notifications.
  void advance();
  // Shutdown: unload everything, without notifications.
  void closeAll();

 private:
  struct PendingLoad {
    AsyncOperationPtr operation;
    std::string name;
    int buildIndex;
    LoadSceneMode mode;
    std::unique_ptr<ScenePreparation> preparation;
    bool synchronous = false;
  };
  struct PendingUnload {
    AsyncOperationPtr operation;
    std::uint64_t scene;
  };

  AsyncOperationPtr failed(std::string message);
  AsyncOperationPtr requestUnload(Scene* scene, const std::string& what);
  bool activate(PendingLoad& load);
  void unloadNow(std::uint64_t sceneId);
  std::size_t indexOfScene(std::uint64_t id) const;

  Context& context_;
  SceneSource* source_ = nullptr;
  std::vector<std::string> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistent_ = nullptr;
  std::uint64_t active_ = 0;
  bool waitForPreparations_ = true;
  std::vector<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
};

}  // namespace platform
