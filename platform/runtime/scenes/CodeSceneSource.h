// CodeSceneSource: scenes built by functions registered by name (tests, demos). A scene may
// take a number of frames to prepare, so asynchronous loads show progress as real ones do.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/runtime/scenes/SceneSource.h"

namespace platform {

class CodeSceneSource : public SceneSource {
 public:
  using Builder = std::function<void(Scene&)>;

  void add(std::string name, Builder builder, int preparationFrames = 0);

  bool has(std::string_view name) const override;
  std::unique_ptr<ScenePreparation> prepare(std::string_view name) override;

 private:
  struct Entry {
    Builder builder;
    int frames = 0;
  };
  std::map<std::string, Entry, std::less<>> scenes_;
};

}  // namespace platform
