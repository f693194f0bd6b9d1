/*
 * Stores vertex arrays and one shared index list cut into sub-mesh ranges, and builds the cube,
 * sphere and quad from them. Setters check their input before touching any member, so a refused
 * call leaves the mesh as it was. Vertices must go in before colours and triangles, because those
 * are checked against the current vertex count. Setters and clear raise version_ on success.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Both ends are inclusive, so a point exactly on a face counts as inside.
bool Bounds::contains(Vec3 p) const {
  const Vec3 lo = min();
  const Vec3 hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Status Mesh::setVertices(std::vector<Vec3> positions, std::vector<Vec3> normals,
                         std::vector<Vec2> uvs) {
  if (!normals.empty() && normals.size() != positions.size()) {
    return Status::fail("mesh '" + name() + "': normals do not match the vertex count");
  }
  if (!uvs.empty() && uvs.size() != positions.size()) {
    return Status::fail("mesh '" + name() + "': texture coordinates do not match the vertex count");
  }
  positions_ = std::move(positions);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  // Colours survive when the vertex count stays the same, for example when only the positions
  // move.
  if (colors_.size() != positions_.size()) colors_.clear();
  // One index past the new vertex count drops the triangles of all sub-meshes, not just the one it
  // belongs to. Otherwise the whole layout is kept.
  const bool fits = std::all_of(indices_.begin(), indices_.end(),
                                [&](std::uint32_t i) { return i < positions_.size(); });
  if (!fits) {
    indices_.clear();
    subMeshes_.clear();
  }
  recalculateBounds();
  ++version_;
  return Status::ok();
}

Status Mesh::setColors(std::vector<Color> colors) {
  if (!colors.empty() && colors.size() != positions_.size()) {
    return Status::fail("mesh '" + name() + "': colours do not match the vertex count");
  }
  colors_ = std::move(colors);
  ++version_;
  return Status::ok();
}

// The sub-mesh's earlier triangles are replaced, and an empty list leaves it in place with a count
// of 0.
Status Mesh::setTriangles(std::span<const std::uint32_t> triangles, int subMesh) {
  if (subMesh < 0) return Status::fail("mesh '" + name() + "': negative sub-mesh index");
  if (triangles.size() % 3 != 0) {
    return Status::fail("mesh '" + name() + "': the index count is not a multiple of 3");
  }
  for (std::uint32_t i : triangles) {
    if (i >= positions_.size()) {
      return Status::fail("mesh '" + name() + "': index " + std::to_string(i) + " is out of range");
    }
  }
  // Missing sub-meshes are added empty: index 2 on a mesh without any makes sub-meshes 0 and 1
  // with no triangles.
  const auto target = static_cast<std::size_t>(subMesh);
  while (subMeshes_.size() <= target) subMeshes_.push_back(SubMesh{indices_.size(), 0});
  // Rebuild the index list so every sub-mesh stays one contiguous range.
  std::vector<std::uint32_t> rebuilt;
  std::vector<SubMesh> ranges;
  // Later ranges shift when the target changes length. With ranges {0, 6} and {6, 3}, giving
  // sub-mesh 0 three indices yields {0, 3} and {3, 3}. The old indices_ and subMeshes_ are read
  // throughout, so they may be replaced only after the loop.
  for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
    const SubMesh range{rebuilt.size(), 0};
    if (s == target) {
      rebuilt.insert(rebuilt.end(), triangles.begin(), triangles.end());
    } else {
      const auto first = indices_.begin() + static_cast<std::ptrdiff_t>(subMeshes_[s].indexStart);
      rebuilt.insert(rebuilt.end(), first,
                     first + static_cast<std::ptrdiff_t>(subMeshes_[s].indexCount));
    }
    ranges.push_back(SubMesh{range.indexStart, rebuilt.size() - range.indexStart});
  }
  indices_ = std::move(rebuilt);
  subMeshes_ = std::move(ranges);
  ++version_;
  return Status::ok();
}

// Returns a copy, empty for a sub-mesh that does not exist.
std::vector<std::uint32_t> Mesh::triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  const SubMesh& s = subMeshes_[static_cast<std::size_t>(subMesh)];
  const auto first = indices_.begin() + static_cast<std::ptrdiff_t>(s.indexStart);
  return {first, first + static_cast<std::ptrdiff_t>(s.indexCount)};
}

void Mesh::clear() {
  positions_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  subMeshes_.clear();
  bounds_ = Bounds{};
  // The version goes on counting instead of returning to 0, so a back end that compares it sees
  // the clearing as a change.
  ++version_;
}

void Mesh::recalculateBounds() {
  if (positions_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starts from the first vertex, not from zero, so a mesh away from the origin does not get
  // bounds stretched to it. For x values 1 and 3 the centre is 2 and the extent 1.
  Vec3 lo = positions_.front();
  Vec3 hi = lo;
  for (const Vec3& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Mesh Mesh::cube() {
  Mesh mesh("Cube");
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  // Each face: its normal n and two axes u, v with u x v = n, so the winding is consistent.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& face : faces) {
    const Vec3 n = face[0];
    const Vec3 u = face[1];
    const Vec3 v = face[2];
    // The first of this face's four vertices: 0, 4, 8 and so on up to 20.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const Vec2& c : corners) {
      // For the first face and corner (-0.5, -0.5) this gives (0.5, -0.5, -0.5): half an edge out
      // along n, then across the face.
      positions.push_back(n * 0.5f + u * c.x + v * c.y);
      normals.push_back(n);
      uvs.push_back(c + Vec2(0.5f));
    }
    // In this order the cross product of a triangle's first two edges from its first vertex points
    // along n, out of the cube. The sphere and quad keep the same winding.
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(base + i);
  }
  (void)mesh.setVertices(std::move(positions), std::move(normals), std::move(uvs));
  (void)mesh.setTriangles(indices);
  return mesh;
}

Mesh Mesh::sphere(int segments) {
  Mesh mesh("Sphere");
  // Fewer than 3 segments would enclose no volume, so 1 becomes 3 around and 2 from pole to pole.
  const int around = std::max(segments, 3);
  const int rings = std::max(around / 2, 2);
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  const float pi = 3.14159265f;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = v * pi;
    // The last column repeats the first one's positions with u = 1 instead of 0, so the texture
    // does not run backwards across the seam. The default 24 segments make 25 columns by 13 rows,
    // 325 vertices.
    for (int s = 0; s <= around; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(around);
      const float azimuth = u * 2.0f * pi;
      // The minus sign puts row 0, where v = 0, at the bottom pole.
      const Vec3 n(std::sin(polar) * std::cos(azimuth), -std::cos(polar),
                   std::sin(polar) * std::sin(azimuth));
      positions.push_back(n * 0.5f);
      normals.push_back(n);
      uvs.emplace_back(u, v);
    }
  }
  const auto stride = static_cast<std::uint32_t>(around + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < around; ++s) {
      // a is this row's vertex and b the one above it. With a stride of 25, row 1 and column 2
      // give a = 27 and b = 52. In the first and last rows one triangle of each pair has no area,
      // as two of its corners meet at the pole.
      const auto a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t b = a + stride;
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) indices.push_back(i);
    }
  }
  (void)mesh.setVertices(std::move(positions), std::move(normals), std::move(uvs));
  (void)mesh.setTriangles(indices);
  return mesh;
}

Mesh Mesh::quad() {
  Mesh mesh("Quad");
  std::vector<Vec3> positions = {
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  std::vector<Vec3> normals(4, kVec3Back);
  std::vector<Vec2> uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::uint32_t indices[] = {0, 2, 1, 0, 3, 2};
  (void)mesh.setVertices(std::move(positions), std::move(normals), std::move(uvs));
  (void)mesh.setTriangles(indices);
  return mesh;
}

Mesh Mesh::primitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube:
      return cube();
    case PrimitiveType::Sphere:
      return sphere();
    case PrimitiveType::Quad:
      return quad();
  }
  // Reached only by a value outside the enumerators, which gets a cube.
  return cube();
}

}  // namespace platform
