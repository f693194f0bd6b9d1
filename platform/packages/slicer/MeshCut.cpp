/*
 * Splits a mesh into two closed-off halves by giving each vertex a side of the plane and dealing
 * the triangles out to two Part buffers. cutMesh checks the input and hands a unit normal to
 * Cutter, whose constructor fills the side and distance tables that the later steps read. run then
 * splits the triangles, caps both parts and builds the meshes. That order matters: a cap outline
 * is what remains unpaired once all triangles are placed, and build moves the buffers away.
 */
#include "platform/packages/slicer/MeshCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/packages/slicer/CapTriangulation.h"
#include "platform/packages/slicer/PointWelder.h"

namespace platform {
namespace {

// Marks an original vertex not yet copied into a part, and in addCap a vertex without a weld id
// because it lies off the plane.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The order of the pair counts: (1, 2) gives 0x100000002 and (2, 1) gives 0x200000001. addCap
// relies on that to tell an edge from its reverse; crossing sorts its pair first.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// One side of the cut as it is built: its vertices, its triangles per sub-mesh, and which of
// its vertices lie on the plane (the only ones a cap outline can pass through).
struct Part {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<bool> onPlane;
  std::vector<std::vector<std::uint32_t>> subMeshes;
  std::vector<std::uint32_t> fromVertex;                      // original vertex -> ours
  std::unordered_map<std::uint64_t, std::uint32_t> fromEdge;  // cut original edge -> ours
  bool empty() const {
    // Judged by triangles, so a part without sub-meshes is empty too.
    return std::all_of(subMeshes.begin(), subMeshes.end(), [](const auto& s) { return s.empty(); });
  }
};

class Cutter {
 public:
  Cutter(const Mesh& mesh, Vec3 point, Vec3 normal) : mesh_(mesh), point_(point), normal_(normal) {
    const Vec3 size = mesh.bounds().size();
    const float scale = std::max({1.0f, size.x, size.y, size.z});
    // Both tolerances grow with the largest dimension but never drop below those of a unit-sized
    // mesh. At 50 units across, points within 5e-5 count as on the plane and points within 5e-4
    // weld together.
    onPlaneTolerance_ = 1e-6f * scale;
    weldTolerance_ = 1e-5f * scale;
    const std::size_t count = mesh.vertexCount();
    distance_.resize(count);
    side_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const float d = glm::dot(normal_, mesh.positions()[i] - point_);
      distance_[i] = d;
      side_[i] = d > onPlaneTolerance_ ? 1 : (d < -onPlaneTolerance_ ? -1 : 0);
    }
    // An attribute is carried over only when there is one value per vertex; otherwise its array
    // stays empty in both parts.
    hasNormals_ = mesh.normals().size() == count;
    hasUvs_ = mesh.uvs().size() == count;
    for (Part* part : {&upper_, &lower_}) {
      part->fromVertex.assign(count, kNone);
      part->subMeshes.resize(static_cast<std::size_t>(mesh.subMeshCount()));
    }
  }

  MeshCut run() {
    MeshCut cut;
    for (int s = 0; s < mesh_.subMeshCount(); ++s) {
      const std::vector<std::uint32_t> triangles = mesh_.triangles(s);
      for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        splitTriangle(static_cast<std::size_t>(s),
                      {triangles[t], triangles[t + 1], triangles[t + 2]});
      }
    }
    // Must come before addCap, which adds triangles. A plane that merely touches the mesh leaves
    // one part empty, and the untouched result still says Missed.
    if (upper_.empty() || lower_.empty()) return cut;
    cut.capLoops = addCap(upper_, -normal_);
    addCap(lower_, normal_);
    cut.outcome = SliceOutcome::Sliced;
    build(upper_, cut.upper, mesh_.name() + " upper hull");
    build(lower_, cut.lower, mesh_.name() + " lower hull");
    return cut;
  }

 private:
  Part& partOf(int side) { return side > 0 ? upper_ : lower_; }

  std::uint32_t addVertex(Part& part, Vec3 position, Vec3 normal, Vec2 uv, bool onPlane) {
    const auto index = static_cast<std::uint32_t>(part.positions.size());
    part.positions.push_back(position);
    if (hasNormals_) part.normals.push_back(normal);
    if (hasUvs_) part.uvs.push_back(uv);
    part.onPlane.push_back(onPlane);
    return index;
  }

  std::uint32_t vertex(Part& part, std::uint32_t original) {
    // The reference stays valid across addVertex, which grows the part's vertex arrays but not
    // fromVertex.
    std::uint32_t& mine = part.fromVertex[original];
    if (mine != kNone) return mine;
    Vec3 p = mesh_.positions()[original];
    const bool onPlane = side_[original] == 0;
    // Points within the tolerance are put exactly on the plane, so the cap is flat.
    if (onPlane) p -= normal_ * distance_[original];
    mine = addVertex(part, p, hasNormals_ ? mesh_.normals()[original] : kVec3Zero,
                     hasUvs_ ? mesh_.uvs()[original] : kVec2Zero, onPlane);
    return mine;
  }

  // The point where the original edge a-b crosses the plane.
  std::uint32_t crossing(Part& part, std::uint32_t a, std::uint32_t b) {
    // The same edge is met from both its triangles: computing it in one order gives both
    // the very same point.
    if (a > b) std::swap(a, b);
    // The map belongs to the part because the stored index does: the two sides of a cut edge each
    // need their own vertex.
    const auto [it, added] = part.fromEdge.try_emplace(pairKey(a, b), kNone);
    if (!added) return it->second;
    // Callers pass ends on strictly opposite sides, so the divisor cannot be zero. Distances 3 and
    // -1 give t = 3 / 4, three quarters of the way from a to b.
    const float t = distance_[a] / (distance_[a] - distance_[b]);
    Vec3 p = glm::mix(mesh_.positions()[a], mesh_.positions()[b], t);
    // Takes out the rounding error that the blend leaves along the normal, so the point sits on
    // the plane like the snapped vertices.
    p -= normal_ * glm::dot(normal_, p - point_);
    Vec3 n = kVec3Zero;
    if (hasNormals_) {
      const Vec3 mixed = glm::mix(mesh_.normals()[a], mesh_.normals()[b], t);
      const Vec3 unit = normalizeSafe(mixed);
      // Normals that cancel out have no direction to normalize, so the raw blend is kept.
      n = unit == kVec3Zero ? mixed : unit;
    }
    const Vec2 uv = hasUvs_ ? glm::mix(mesh_.uvs()[a], mesh_.uvs()[b], t) : kVec2Zero;
    it->second = addVertex(part, p, n, uv, true);
    return it->second;
  }

  void emit(Part& part, std::size_t subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& list = part.subMeshes[subMesh];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
  }

  void splitTriangle(std::size_t subMesh, std::array<std::uint32_t, 3> v) {
    int above = 0;
    int below = 0;
    for (std::uint32_t i : v) {
      above += side_[i] > 0 ? 1 : 0;
      below += side_[i] < 0 ? 1 : 0;
    }
    if (above == 0 && below == 0) {
      // In the plane: it belongs to the part it closes, the one it faces away from.
      const Vec3* p = mesh_.positions().data();
      const Vec3 facing = glm::cross(p[v[1]] - p[v[0]], p[v[2]] - p[v[0]]);
      const float along = glm::dot(facing, normal_);
      if (along == 0.0f) return;  // no area, no side
      Part& part = along > 0.0f ? lower_ : upper_;
      emit(part, subMesh, vertex(part, v[0]), vertex(part, v[1]), vertex(part, v[2]));
      return;
    }
    // Corners on the plane do not force a split: sides 0, 1, 1 go whole to the upper part. An edge
    // lying on the plane is picked up later by addCap.
    if (below == 0 || above == 0) {
      Part& part = below == 0 ? upper_ : lower_;
      emit(part, subMesh, vertex(part, v[0]), vertex(part, v[1]), vertex(part, v[2]));
      return;
    }
    // Rotating keeps the winding: the corner that stands apart goes first.
    const auto rotate = [&v] { v = {v[1], v[2], v[0]}; };
    // Neither count is zero here, so a sum of 2 means one corner above, one below and one on the
    // plane. The cut runs from that corner to the opposite edge and leaves one triangle per side.
    if (above + below == 2) {
      while (side_[v[0]] != 0) rotate();
      const std::uint32_t z = v[0];
      const std::uint32_t a = v[1];
      const std::uint32_t b = v[2];
      Part& pa = partOf(side_[a]);
      Part& pb = partOf(side_[b]);
      emit(pa, subMesh, vertex(pa, z), vertex(pa, a), crossing(pa, a, b));
      emit(pb, subMesh, vertex(pb, z), crossing(pb, a, b), vertex(pb, b));
      return;
    }
    while (side_[v[0]] == side_[v[1]] || side_[v[1]] != side_[v[2]]) rotate();
    // Sides 1, -1, 1 rotate once to -1, 1, 1, so the lone corner is the original second one.
    const std::uint32_t lone = v[0];
    const std::uint32_t a = v[1];
    const std::uint32_t b = v[2];
    Part& pl = partOf(side_[lone]);
    Part& po = partOf(side_[a]);
    emit(pl, subMesh, vertex(pl, lone), crossing(pl, lone, a), crossing(pl, lone, b));
    // The far side keeps the quad xa, a, b, xb, split along xa-b into two triangles with the
    // original winding.
    const std::uint32_t xa = crossing(po, lone, a);
    const std::uint32_t xb = crossing(po, lone, b);
    emit(po, subMesh, xa, vertex(po, a), vertex(po, b));
    emit(po, subMesh, xa, vertex(po, b), xb);
  }

  // Closes the part: its edges on the plane that no triangle of the part crosses back are
  // its open outline, and the cap runs along them the other way. Returns the loops filled.
  std::size_t addCap(Part& part, Vec3 capNormal) {
    // Outline edges are matched by position, since hard edges and texture seams give one point
    // several vertex indices and would otherwise break the loop.
    PointWelder welder(weldTolerance_);
    std::vector<std::uint32_t> weldId(part.positions.size(), kNone);
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
      if (part.onPlane[i]) weldId[i] = welder.weld(part.positions[i]);
    }
    // Ordered, so the cap comes out the same on every run.
    std::map<std::uint64_t, int> directed;
    for (const auto& list : part.subMeshes) {
      for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
          const std::uint32_t a = weldId[list[t + k]];
          const std::uint32_t b = weldId[list[t + (k + 1) % 3]];
          // An edge counts only with both ends on the plane; one whose ends weld together has no
          // length left.
          if (a == kNone || b == kNone || a == b) continue;
          ++directed[pairKey(a, b)];
        }
      }
    }
    std::vector<CapEdge> edges;
    for (const auto& [key, count] : directed) {
      const auto a = static_cast<std::uint32_t>(key >> 32);
      const auto b = static_cast<std::uint32_t>(key & 0xffffffffu);
      const auto back = directed.find(pairKey(b, a));
      // Opposite uses cancel. If 3 to 7 occurs twice and 7 to 3 once, one edge is open and the cap
      // gets 7 to 3. A negative result adds nothing, as the reverse key has its own turn.
      const int open = count - (back == directed.end() ? 0 : back->second);
      for (int k = 0; k < open; ++k) edges.push_back(CapEdge{b, a});
    }

    part.subMeshes.emplace_back();  // the cap's sub-mesh, present even when empty
    const std::vector<std::vector<std::uint32_t>> loops = chainLoops(edges);
    if (loops.empty()) return 0;

    // Plane axes for the 2D outline and a planar texture mapping over the whole cap.
    const Vec3 axis = std::abs(normal_.x) < 0.9f ? kVec3Right : kVec3Up;
    // The chosen axis is never nearly parallel to the unit normal, so the cross product has a
    // length to normalize. Both caps share these axes; they face opposite ways because their loops
    // run in opposite directions and triangulatePolygon keeps the direction.
    const Vec3 u = glm::normalize(glm::cross(axis, normal_));
    const Vec3 v = glm::cross(normal_, u);
    Vec2 lo(std::numeric_limits<float>::max());
    Vec2 hi(std::numeric_limits<float>::lowest());
    for (const auto& loop : loops) {
      for (std::uint32_t id : loop) {
        const Vec3 p = welder.point(id);
        const Vec2 q(glm::dot(p, u), glm::dot(p, v));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
      }
    }
    // The floor prevents division by zero when the outline has no extent along an axis.
    const Vec2 span = glm::max(hi - lo, Vec2(1e-12f));

    // addVertex does not touch subMeshes, so this reference survives the loop.
    auto& cap = part.subMeshes.back();
    for (const auto& loop : loops) {
      std::vector<Vec2> outline;
      std::vector<std::uint32_t> index;
      outline.reserve(loop.size());
      for (std::uint32_t id : loop) {
        const Vec3 p = welder.point(id);
        outline.emplace_back(glm::dot(p, u), glm::dot(p, v));
        // The cap gets vertices of its own, so its flat normal does not disturb the shading of the
        // surface around it. Texture coordinates run from 0 to 1 over all loops together: with
        // lo.x = -1 and hi.x = 3, x = 1 maps to 0.5.
        index.push_back(addVertex(part, p, capNormal, (outline.back() - lo) / span, true));
      }
      for (std::uint32_t corner : triangulatePolygon(outline)) cap.push_back(index[corner]);
    }
    return loops.size();
  }

  // Moves the vertex arrays out, so the part must not be used afterwards.
  static void build(Part& part, Mesh& out, std::string name) {
    out.setName(std::move(name));
    (void)out.setVertices(std::move(part.positions), std::move(part.normals), std::move(part.uvs));
    for (std::size_t s = 0; s < part.subMeshes.size(); ++s) {
      (void)out.setTriangles(part.subMeshes[s], static_cast<int>(s));
    }
  }

  const Mesh& mesh_;
  Vec3 point_;
  // Must have unit length: the distances and the projections onto the plane depend on it.
  Vec3 normal_;
  float onPlaneTolerance_ = 0.0f;
  float weldTolerance_ = 0.0f;
  std::vector<float> distance_;
  std::vector<int> side_;
  bool hasNormals_ = false;
  bool hasUvs_ = false;
  Part upper_;
  Part lower_;
};

}  // namespace

// A bad plane is reported before a missing mesh when both apply.
MeshCut cutMesh(const Mesh& mesh, Vec3 point, Vec3 normal) {
  MeshCut cut;
  const Vec3 unit = normalizeSafe(normal);
  if (unit == kVec3Zero || !isFinite(point)) {
    cut.outcome = SliceOutcome::InvalidPlane;
    return cut;
  }
  if (mesh.indices().empty()) {
    cut.outcome = SliceOutcome::NoMesh;
    return cut;
  }
  return Cutter(mesh, point, unit).run();
}

}  // namespace platform
