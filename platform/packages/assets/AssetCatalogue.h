// AssetCatalogue: the assets that asset references name, owned by the engine (added by
// installPackages). Each key holds a template scene object and the asset's download size.
// Templates live in a holder scene of the catalogue's own that never goes live, so their
// components never wake; copies are made with the scene's cloning, into the active scene.
//
// instantiateAsync completes on the frame after the request, in the input phase, so the
// copy's components start with that frame's per-frame work; a routine awaiting it resumes
// in that frame's routine pass. A request for a key the catalogue lacks, or made when no
// scene is active at completion, logs an error and completes with a failure. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/math/Math.h"
#include "platform/packages/assets/AssetReference.h"
#include "platform/packages/assets/InstantiateOperation.h"

namespace platform {

class Clock;
class Context;
class SceneManager;

class AssetCatalogue {
 public:
  AssetCatalogue(Context& context, SceneManager& scenes, const Clock& clock);
  AssetCatalogue(const AssetCatalogue&) = delete;
  AssetCatalogue& operator=(const AssetCatalogue&) = delete;

  // A new, empty template under `key`, named after the key's last path segment; build it
  // up with components and children (in its own scene). A template already under that key
  // is replaced. An empty key is refused with a logged error (null).
  SceneObject* addTemplate(const std::string& key, std::uint64_t downloadSize);
  // A template under `key` that is a copy of `original` (of any scene, its name kept), as
  // content describes one; the same rules otherwise.
  SceneObject* addTemplate(const std::string& key, std::uint64_t downloadSize,
                           const SceneObject& original);
  bool contains(const AssetReference& reference) const;
  SceneObject* findTemplate(const AssetReference& reference) const;
  std::size_t size() const { return entries_.size(); }

  // Creates a copy of the referenced asset with no parent, at that world position and
  // rotation, in the scene that is active when it completes.
  InstantiateOperationPtr instantiateAsync(const AssetReference& reference, Vec3 position,
                                           Quat rotation);
  // The catalogued download size in bytes; empty (and an error logged) for an unknown key.
  std::optional<std::uint64_t> getDownloadSize(const AssetReference& reference) const;

  std::size_t pendingCount() const { return pending_.size(); }
  // Completes the requests made before this frame. The engine calls it in the input phase.
  void advance();

 private:
  struct Entry {
    Ref<SceneObject> root;
    std::uint64_t downloadSize = 0;
  };
  struct Request {
    InstantiateOperationPtr operation;
    Vec3 position;
    Quat rotation;
    std::uint64_t frame;  // the frame it was made in
  };

  // Frees the key for a new template; false (logged) for an empty key.
  bool makeRoom(const std::string& key);
  const Entry* find(const AssetReference& reference) const;
  void complete(Request& request);
  std::string describe(const AssetReference& reference) const;

  Context& context_;
  SceneManager& scenes_;
  const Clock& clock_;
  Scene holder_;
  std::unordered_map<std::string, Entry> entries_;
  std::vector<Request> pending_;
};

}  // namespace platform
