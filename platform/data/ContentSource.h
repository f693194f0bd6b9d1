// ContentSource: the scene source of a content folder. `build.json` lists the scenes in
// build order ({"scenes": ["intro", "hub", ...]}); each is `scenes/<name>.json`. Preparing a
// scene reads and parses its file on a thread of its own; the objects are built on the main
// thread when the scene manager activates it. A scene with any fault is not loaded: every
// fault goes to the log, one line each, and the load fails as for an unknown scene.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Status.h"
#include "platform/data/ContentRoot.h"
#include "platform/data/DataFaults.h"
#include "platform/runtime/scenes/SceneSource.h"

namespace platform {

class AssetDatabase;
class Log;
class Registry;

class ContentSource : public SceneSource {
 public:
  ContentSource(ContentRoot root, const Registry& registry, AssetDatabase& assets, Log& log);

  // Reads build.json; faults are added and the list is left empty on failure.
  bool readBuildList(DataFaults& faults);
  const std::vector<std::string>& buildList() const { return scenes_; }
  const ContentRoot& root() const { return root_; }

  bool has(std::string_view name) const override;
  std::unique_ptr<ScenePreparation> prepare(std::string_view name) override;

  // Builds a scene's objects into `scene` at once, on this thread (checks, tests).
  bool buildNow(std::string_view name, Scene& scene, DataFaults& faults);

 private:
  ContentRoot root_;
  const Registry& registry_;
  AssetDatabase& assets_;
  Log& log_;
  std::vector<std::string> scenes_;
};

// The scene names of a build list's text, in order, as readBuildList takes them from
// build.json; false with faults (and `scenes` left empty) when it has any.
bool readBuildListText(std::string_view text, std::vector<std::string>& scenes, DataFaults& faults);

// The file of a scene: "scenes/<name>.json".
std::string sceneFilePath(std::string_view name);

}  // namespace platform
