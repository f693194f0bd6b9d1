// SceneSource: where the scene manager gets scenes from. A source prepares a scene by
// name (possibly on other threads, polled from the main thread), then builds its objects
// into a fresh, not yet live scene on the main thread.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Status.h"

namespace platform {

class Scene;

class ScenePreparation {
 public:
  virtual ~ScenePreparation() = default;
  // Called once per frame on the main thread while the load is pending.
  virtual void advance() {}
  virtual float progress() const = 0;  // 0..1
  virtual bool ready() const = 0;
  // Blocks until ready (a synchronous load cannot wait for later frames).
  virtual void waitUntilReady() {}
  // Main thread: fill `scene`. On failure the scene is thrown away and nothing is loaded.
  virtual Status build(Scene& scene) = 0;
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool has(std::string_view name) const = 0;
  virtual std::unique_ptr<ScenePreparation> prepare(std::string_view name) = 0;
};

}  // namespace platform
