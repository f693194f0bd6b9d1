// ResourceChanges: what the drawing step tells the devices once a frame, before the first
// camera: the meshes, textures, render textures and materials that frames use for the first time
// (created), whose version counter moved since the device last heard of them (changed), and those
// it had heard of that are gone (released). A GPU back end keeps its own copies by them without
// ever sweeping. The lists belong to the RenderSystem and are rewritten every frame; a device
// that keeps one copies it. Main thread only.
//
// A resource is known by its address (`key`), which is what `ref.get()` gives on the refs in
// the commands while it lives. Released resources are reported before created ones, so a new
// resource that takes a released one's address is never mistaken for it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class Mesh;
class Material;
class RenderTexture;
class Texture2D;

enum class ResourceKind : std::uint8_t { Mesh, Texture, Material, RenderTexture };
std::string_view resourceKindName(ResourceKind kind);

struct ResourceChange {
  ResourceKind kind = ResourceKind::Mesh;
  const void* key = nullptr;  // never dereferenced: a released resource's memory is gone
  // Mesh::version, Material::version, Texture2D::uploadCount or RenderTexture::version when
  // it was seen.
  std::uint64_t version = 0;
  Ref<Object> resource;  // empty for released resources

  // The resource as its kind, or null (another kind, or released).
  const Mesh* mesh() const;
  const Texture2D* texture() const;
  const Material* material() const;
  const RenderTexture* renderTexture() const;
};

struct ResourceChanges {
  std::vector<ResourceChange> released;
  std::vector<ResourceChange> created;
  std::vector<ResourceChange> changed;

  bool empty() const { return released.empty() && created.empty() && changed.empty(); }
  // Keeps the storage.
  void clear() {
    released.clear();
    created.clear();
    changed.clear();
  }
};

}  // namespace platform
