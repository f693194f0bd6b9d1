// RenderResources: follows the meshes, textures, render textures and materials that the frames
// use, so the devices hear once a frame what is new, what changed and what is gone
// (ResourceChanges). It learns resources from the frames themselves (their target textures,
// draws' meshes and materials, the materials' textures and render textures, command lists'
// contents as the frames hold them, interface quads' textures) and remembers each one's version
// counter. It watches them through UncountedRef, so following a resource never keeps an unused
// asset alive. Storage is kept between frames: a frame that uses nothing new allocates nothing.
// Owned by the RenderSystem; main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/UncountedRef.h"
#include "platform/render/RenderDevice.h"

namespace platform {

class RenderResources {
 public:
  // Works out the changes since the last call from what these frames use; the result stays
  // valid until the next call.
  const ResourceChanges& update(std::span<const CameraFrame> frames);
  const ResourceChanges& changes() const { return changes_; }

  // Forgets every resource: the next update reports all it sees as created (a new device).
  void reset();

  std::size_t trackedCount() const { return entries_.size(); }
  bool tracks(const Object& resource) const;

 private:
  struct Entry {
    ResourceKind kind = ResourceKind::Mesh;
    const void* key = nullptr;
    UncountedRef<Object> watch;
    std::uint64_t version = 0;
    std::uint64_t seenIn = 0;  // the update that last saw it used
  };

  void sweepReleased();
  void note(const CameraFrame& frame);
  // True when this is the first time this update sees it.
  bool use(ResourceKind kind, Object* resource, std::uint64_t version);
  void useMesh(const Ref<Mesh>& mesh);
  void useMaterial(const Ref<Material>& material);
  void useTexture(const Ref<Texture2D>& texture);
  void useRenderTexture(const Ref<RenderTexture>& texture);

  std::vector<Entry> entries_;  // in the order they were first seen
  std::unordered_map<const void*, std::size_t> index_;
  ResourceChanges changes_;
  std::uint64_t update_ = 0;
};

}  // namespace platform
