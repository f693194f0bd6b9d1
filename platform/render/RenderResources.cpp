/*
 * Works out which meshes, textures, materials and render textures the camera frames use, and
 * reports those created, changed or released since the last update. update() first sweeps out
 * entries whose object is gone, then walks each frame's commands through the helpers that end in
 * use(). entries_ holds what is known and index_ maps an object's address to its slot there, so
 * the two must change together. A resource that no frame uses stays tracked until it is destroyed
 * or reset() is called.
 */
#include "platform/render/RenderResources.h"

#include <type_traits>
#include <variant>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace platform {

std::string_view resourceKindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Mesh:
      return "mesh";
    case ResourceKind::Texture:
      return "texture";
    case ResourceKind::Material:
      return "material";
    case ResourceKind::RenderTexture:
      return "render texture";
  }
  return "unknown";
}

// Null for another kind, and for a released change, whose resource is left empty.
const Mesh* ResourceChange::mesh() const {
  return kind == ResourceKind::Mesh ? static_cast<const Mesh*>(resource.get()) : nullptr;
}
const Texture2D* ResourceChange::texture() const {
  return kind == ResourceKind::Texture ? static_cast<const Texture2D*>(resource.get()) : nullptr;
}
const Material* ResourceChange::material() const {
  return kind == ResourceKind::Material ? static_cast<const Material*>(resource.get()) : nullptr;
}
const RenderTexture* ResourceChange::renderTexture() const {
  return kind == ResourceKind::RenderTexture ? static_cast<const RenderTexture*>(resource.get())
                                             : nullptr;
}

// The address alone is not enough: until the next sweep, a new object may stand where a destroyed
// one was.
bool RenderResources::tracks(const Object& resource) const {
  auto it = index_.find(&resource);
  return it != index_.end() && entries_[it->second].watch.refersTo(&resource);
}

void RenderResources::reset() {
  entries_.clear();
  index_.clear();
}

// The result refers to a member that the next call clears, so it must be read before then.
const ResourceChanges& RenderResources::update(std::span<const CameraFrame> frames) {
  changes_.clear();
  ++update_;
  // Gone first: their addresses are free for the new resources found below.
  sweepReleased();
  for (const CameraFrame& frame : frames) note(frame);
  return changes_;
}

// Closes the gaps in place, keeping the order. With A, B, C and B gone, C moves from slot 2 to 1,
// index_ follows, and the tail is cut to leave two entries.
void RenderResources::sweepReleased() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.watch) {
      changes_.released.push_back(ResourceChange{e.kind, e.key, e.version, {}});
      index_.erase(e.key);
      continue;
    }
    if (kept != i) {
      entries_[kept] = std::move(e);
      index_[entries_[kept].key] = kept;
    }
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

void RenderResources::note(const CameraFrame& frame) {
  useRenderTexture(frame.target);
  useTexture(frame.backgroundTexture);
  for (const RenderCommand& command : frame.commands) {
    std::visit(
        [this](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, DrawMeshCommand> ||
                        std::is_same_v<C, DrawMeshInstancedCommand>) {
            useMesh(c.mesh);
            useMaterial(c.material);
          } else if constexpr (std::is_same_v<C, DrawLinesCommand>) {
            useMaterial(c.material);
          } else if constexpr (std::is_same_v<C, DrawQuadCommand>) {
            useTexture(c.texture);
          } else if constexpr (std::is_same_v<C, DrawGlyphRunCommand>) {
            // A run without glyphs has nothing to draw from its atlas, so the atlas does not count
            // as used.
            if (!c.glyphs.empty()) useTexture(c.atlas);
          }
        },
        command);
  }
}

// Returns true on the first use in this update, whether or not anything changed, and false on
// repeats. An object unused while its version went from 3 to 5 yields one change, with 5, when
// next used.
bool RenderResources::use(ResourceKind kind, Object* resource, std::uint64_t version) {
  if (auto it = index_.find(resource); it != index_.end()) {
    Entry& e = entries_[it->second];
    if (e.seenIn == update_) return false;
    e.seenIn = update_;
    if (e.version != version) {
      e.version = version;
      changes_.changed.push_back(ResourceChange{kind, resource, version, Ref<Object>(resource)});
    }
    return true;
  }
  index_.emplace(resource, entries_.size());
  entries_.push_back(Entry{kind, resource, UncountedRef<Object>(resource), version, update_});
  changes_.created.push_back(ResourceChange{kind, resource, version, Ref<Object>(resource)});
  return true;
}

void RenderResources::useMesh(const Ref<Mesh>& mesh) {
  if (Mesh* m = mesh.get()) use(ResourceKind::Mesh, m, m->version());
}

void RenderResources::useTexture(const Ref<Texture2D>& texture) {
  if (Texture2D* t = texture.get()) {
    use(ResourceKind::Texture, t, static_cast<std::uint64_t>(t->uploadCount()));
  }
}

void RenderResources::useRenderTexture(const Ref<RenderTexture>& texture) {
  if (RenderTexture* t = texture.get()) use(ResourceKind::RenderTexture, t, t->version());
}

// Stopping on a repeat avoids walking the textures again; an unchanged material still walks them
// once per update, because a texture's own version is compared separately.
void RenderResources::useMaterial(const Ref<Material>& material) {
  Material* m = material.get();
  if (m == nullptr || !use(ResourceKind::Material, m, m->version())) return;
  // A material's textures are drawn with it; a texture only a material names is still used.
  m->forEachTexture([this](std::string_view, const Ref<Texture2D>& t) { useTexture(t); });
  m->forEachRenderTexture(
      [this](std::string_view, const Ref<RenderTexture>& t) { useRenderTexture(t); });
}

}  // namespace platform
