// Mesh: vertex data (positions, normals, texture coordinates, colours), triangle indices split into
// sub-meshes, and the bounds of the positions. A value-like Object: whoever makes one owns
// it (a component, or the render system for the built-in primitives); drawing refers to it
// through Ref<Mesh>. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Status.h"
#include "platform/core/math/Math.h"

namespace platform {

struct Bounds {
  Vec3 center = kVec3Zero;
  Vec3 extents = kVec3Zero;  // half the size on each axis

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool contains(Vec3 p) const;
};

// A range of the index list drawn with one material.
struct SubMesh {
  std::size_t indexStart = 0;
  std::size_t indexCount = 0;
};

enum class PrimitiveType { Cube, Sphere, Quad };

class Mesh final : public Object {
 public:
  explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

  // Edge 1, centred on the origin, 24 vertices so each face has its own normals.
  static Mesh cube();
  // Diameter 1, centred on the origin; `segments` around, segments / 2 from pole to pole.
  static Mesh sphere(int segments = 24);
  // 1 x 1 in the xy plane, centred on the origin, facing -z (towards a default camera).
  static Mesh quad();
  static Mesh primitive(PrimitiveType type);

  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  // Per-vertex colours; empty: white.
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  std::size_t vertexCount() const { return positions_.size(); }
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  const Bounds& bounds() const { return bounds_; }

  // Replaces the vertices; normals and texture coordinates must be empty or of the same length.
  // Index lists that no longer fit the vertices are dropped. Recalculates the bounds.
  Status setVertices(std::vector<Vec3> positions, std::vector<Vec3> normals = {},
                     std::vector<Vec2> uvs = {});
  // One colour per vertex, or none; the colours are dropped when setVertices changes the count.
  Status setColors(std::vector<Color> colors);
  // Sets the triangles of one sub-mesh (adding sub-meshes up to it); refuses indices out of
  // range and lists that are not whole triangles.
  Status setTriangles(std::span<const std::uint32_t> triangles, int subMesh = 0);
  std::vector<std::uint32_t> triangles(int subMesh) const;
  void clear();
  void recalculateBounds();
  // Incremented on every change, so a back end knows when to upload again.
  std::uint64_t version() const { return version_; }

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

}  // namespace platform
