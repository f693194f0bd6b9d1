// SceneHandle: names one scene of a run by value. It stays valid to hold after the scene
// is gone (a scene-unloaded handler receives one); the scene manager resolves it to the
// live scene, or to nothing.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class LoadSceneMode { Single, Additive };

struct SceneHandle {
  std::uint64_t id = 0;
  std::string name;
  int buildIndex = -1;

  bool valid() const { return id != 0; }
  bool operator==(const SceneHandle& other) const { return id == other.id; }
};

}  // namespace platform
