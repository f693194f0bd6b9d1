// ARManager: the tracking handler of an image target that loads the level scene named after
// the target when it is found and destroys the level's object when it is lost. Four flags in
// the engine's process-wide state (ArLevelFlags) are shared by every ARManager of every scene,
// so loads and destroys of all targets never overlap and never start while paused.
//
// A level loads in single mode and replaces every open scene, the one holding this handler
// included. So that the handler keeps hearing its target, it keeps the root of its own object
// (the AR rig: camera, targets, the lesson's controls and its Home button) across loads once
// the level is on its way; a level that fails to load hands the rig back to the scene it
// left. When a scene that is none of the rig's levels later replaces everything in single
// mode (Home bringing the hub back), the level has gone with it: the handler clears the
// flags and lets its rig go, so the menu comes back clean and the next lesson can load
// levels again. While the page is seen, the level stands on it (LevelOnPage). Owned by its
// scene object; main thread only.
#pragma once

#include <string>

#include "app/ar/LevelOnPage.h"
#include "platform/ar/TrackingHandler.h"
#include "platform/core/Routine.h"
#include "platform/runtime/scenes/SceneHandle.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

// Process-wide: one set for the whole run, all false at start.
struct ArLevelFlags {
  bool appIsPaused = false;
  bool loaded = false;      // a level was requested and not yet destroyed
  bool working = false;     // a load or a destroy is in progress
  bool lostQueued = false;  // a lost arrived while working and was not acted on
};

class ARManager : public platform::TrackingHandler {
 public:
  static void describe(platform::TypeBuilder<ARManager>& t);

  std::string currentTrackable;

  platform::Routine LoadLevel(std::string levelName);
  // Destroys the first active object of that name in the open scenes, then unloads the
  // assets nothing references (not awaited).
  void DestroyLevelData(std::string objectName);

  void onTrackingFound() override;
  void onTrackingLost() override;
  void onApplicationPause(bool pauseState) override;
  void lateUpdate() override;

  // The flags of the engine this handler runs in.
  ArLevelFlags& flags() const;

 private:
  platform::SceneObject& rigRoot() const;
  // Moves the rig to the persistent scene; returns the scene it left.
  platform::SceneHandle keepRigAcrossLoads();
  // After a level that failed to load: back to the scene it left, if that is still open.
  void returnRigTo(const platform::SceneHandle& home);
  bool isLevelOfRig(const std::string& sceneName) const;
  void onSceneLoaded(const platform::SceneHandle& scene, platform::LoadSceneMode mode);

  bool rigKept_ = false;
  LevelOnPage levelOnPage_;
};

}  // namespace app
