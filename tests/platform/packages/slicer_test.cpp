/*
 * Cuts boxes, balls and extruded outlines by a plane and measures the pieces with checks that do
 * not lean on the slicer's own bookkeeping: volume, cap area, distance to the plane and the
 * pairing of edges by position. Most tests give a mesh to the fixture's target(), call sliceObject
 * with a point and a normal, and read the two resulting objects back through meshOf. One test
 * calls cutMesh directly, and the last two drive the cap's building blocks, loop chaining and
 * polygon filling, without a scene. The helpers assume that a piece's cap is its last sub-mesh.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PackagesFixture.h"
#include "platform/packages/slicer/CapTriangulation.h"
#include "platform/packages/slicer/MeshSlicer.h"
#include "platform/packages/slicer/MeshVolume.h"
#include "platform/packages/slicer/OwnedMesh.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform::test {
namespace {

constexpr double kVolumeTolerance = 1e-4;
// A distance, so a dot product compared with it must use a unit normal.
constexpr float kOnPlane = 1e-5f;

// Positive when b lies counter-clockwise of a, and twice the signed area of the triangle they span
// with the origin.
float cross2(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// The shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The
// unit square gives 0 + 1 + 1 + 0 = 2, halved to 1. The modulo closes the outline from its last
// point to its first, and an empty outline gives 0.
float signedArea(const std::vector<Vec2>& polygon) {
  float area = 0.0f;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    area += cross2(polygon[i], polygon[(i + 1) % polygon.size()]);
  }
  return area * 0.5f;
}

// Points of a mesh compared at a 1e-4 grid, independent of the slicer's own welding.
using GridPoint = std::array<long, 3>;
// Integers give the edge map an exact order and let vertices that share a place but not an index
// compare equal: 0.25 becomes 2500 wherever it occurs.
GridPoint gridPoint(Vec3 p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Directed edges that lack exactly one partner running the other way: zero for a closed,
// consistently wound surface. Triangles collapsed to a line or point are ignored.
int brokenEdges(const Mesh& mesh) {
  // Keyed by position and not by index, since faces with their own normals repeat the vertices
  // along a shared edge.
  std::map<std::pair<GridPoint, GridPoint>, int> directed;
  const auto& p = mesh.positions();
  const auto& index = mesh.indices();
  for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
    const std::array<GridPoint, 3> g = {gridPoint(p[index[t]]), gridPoint(p[index[t + 1]]),
                                        gridPoint(p[index[t + 2]])};
    // A collapsed triangle has no area but would still add edges, such as one from a point to
    // itself, and so report breaks in a surface that is closed.
    if (g[0] == g[1] || g[1] == g[2] || g[2] == g[0]) continue;
    for (int k = 0; k < 3; ++k) ++directed[{g[k], g[(k + 1) % 3]}];
  }
  int broken = 0;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    // A closed surface runs along an edge once each way. A hole leaves a direction without its
    // reverse, while a doubled or flipped triangle raises a count to 2, which marks both that edge
    // and its reverse as broken.
    if (count != 1 || back == directed.end() || back->second != 1) ++broken;
  }
  return broken;
}

// Meaningful for a cut piece only; on an uncut mesh the last sub-mesh is ordinary surface.
std::vector<std::uint32_t> capIndices(const Mesh& mesh) {
  return mesh.triangles(mesh.subMeshCount() - 1);
}

// Unsigned area of the cap's triangles: overlapping triangles make it too large.
float capArea(const Mesh& mesh) {
  float area = 0.0f;
  const std::vector<std::uint32_t> cap = capIndices(mesh);
  const auto& p = mesh.positions();
  for (std::size_t t = 0; t + 2 < cap.size(); t += 3) {
    area += 0.5f * glm::length(glm::cross(p[cap[t + 1]] - p[cap[t]], p[cap[t + 2]] - p[cap[t]]));
  }
  return area;
}

// Sets positions and triangles but no normals or texture coordinates, which the concave outline
// test relies on when it expects the pieces to have none either.
Mesh meshFrom(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& indices) {
  Mesh mesh("Built");
  EXPECT_TRUE(mesh.setVertices(positions).isOk());
  EXPECT_TRUE(mesh.setTriangles(indices).isOk());
  return mesh;
}

// A prism over a counter-clockwise (x, z) outline from y = -0.5 to 0.5, its top and bottom
// fanned from `fanFrom`, a corner that sees the whole outline. Triangles wound outwards.
Mesh prism(const std::vector<Vec2>& outline, std::size_t fanFrom) {
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indices;
  const auto add = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    // The cross product is the triangle's normal by its winding. Swapping two corners when it
    // points against `outward` lets the callers below pass corners without minding their order.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
    // Three fresh vertices per triangle, so neighbouring triangles share positions but no indices,
    // and the slicer has to match the cut's ends by place.
    for (Vec3 p : {a, b, c}) {
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(p);
    }
  };
  const std::size_t n = outline.size();
  const auto at = [&](std::size_t i, float y) { return Vec3(outline[i].x, y, outline[i].y); };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const Vec2 d = outline[j] - outline[i];
    // The edge turned to its right, which is outside for a counter-clockwise outline. The L's
    // first edge, (0, 0) to (2, 0), has d = (2, 0) and gives (0, 0, -2), away from the body at z >
    // 0. A clockwise outline would turn the walls inside out.
    const Vec3 outward(d.y, 0.0f, -d.x);
    add(at(i, -0.5f), at(j, -0.5f), at(j, 0.5f), outward);
    add(at(i, -0.5f), at(j, 0.5f), at(i, 0.5f), outward);
  }
  // A fan over n corners has n - 2 triangles. With n = 6 and fanFrom = 3 the pairs (i, j) are (4,
  // 5), (5, 0), (0, 1) and (1, 2), wrapping past the last corner.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const std::size_t i = (fanFrom + k) % n;
    const std::size_t j = (fanFrom + k + 1) % n;
    add(at(fanFrom, 0.5f), at(i, 0.5f), at(j, 0.5f), kVec3Up);
    add(at(fanFrom, -0.5f), at(i, -0.5f), at(j, -0.5f), kVec3Down);
  }
  return meshFrom(positions, indices);
}

// The engine's cube split in two sub-meshes: the x faces, then the other four.
Mesh twoPartCube() {
  Mesh cube = Mesh::cube();
  const std::vector<std::uint32_t> all = cube.indices();
  Mesh mesh("Two part cube");
  EXPECT_TRUE(mesh.setVertices(cube.positions(), cube.normals(), cube.uvs()).isOk());
  // Twelve indices are four triangles, two per face, so the split depends on Mesh::cube() listing
  // its x faces first.
  EXPECT_TRUE(mesh.setTriangles(std::span(all).first(12), 0).isOk());
  EXPECT_TRUE(mesh.setTriangles(std::span(all).subspan(12), 1).isOk());
  return mesh;
}

// Supplies a scene with rendering installed, plus the meshes and materials that the sliced objects
// refer to. Targets do not own what they draw, so the fixture holds it until the test ends.
class SlicerTest : public PackagesTest {
 protected:
  SlicerTest() {
    // Has to come first: the lines below dereference the RenderSystem service and look up a shader
    // in it.
    installRendering(engine);
    scene = &open("lesson");
    const Shader& lit = *engine.service<RenderSystem>()->shaders().find(kShaderLit);
    body = std::make_unique<Material>(lit);
    second = std::make_unique<Material>(lit);
    cap = std::make_unique<Material>(lit);
  }

  // An object drawing `mesh` with the body material; the test keeps the mesh.
  SceneObject& target(Mesh mesh, const std::string& name = "Target") {
    // Held through a pointer because the filter below keeps the mesh's address; storing Mesh
    // values in the vector would move them whenever it grows.
    meshes.push_back(std::make_unique<Mesh>(std::move(mesh)));
    SceneObject& o = scene->createObject(name);
    o.addComponent<MeshFilter>().mesh = meshes.back().get();
    o.addComponent<MeshRenderer>().setSharedMaterial(body.get());
    return o;
  }

  // Dereferences both the filter and its mesh unchecked, so it is for objects known to have them,
  // such as targets and pieces.
  static const Mesh& meshOf(const SceneObject& piece) {
    return *piece.getComponent<MeshFilter>()->mesh;
  }

  Scene* scene = nullptr;
  // In order of creation, so front() is the mesh of the first target a test makes.
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::unique_ptr<Material> body;
  std::unique_ptr<Material> second;
  std::unique_ptr<Material> cap;
};

struct CubeCut {
  std::string name;
  Vec3 point;
  Vec3 normal;
  // The part on the side the normal points to, out of a cube of volume 1.
  double upperVolume;
};

TEST_F(SlicerTest, CubeCutsKeepTheVolumeSplitByThePlaneAndCloseBothPieces) {
  // The cube runs from -0.5 to 0.5 on each axis. A level cut at 0.25 leaves 0.5 - 0.25 = 0.25
  // above it, and reversing the normal makes the other 0.75 the upper piece. The corner case's
  // point has coordinates 1/6 + 1/6 = 1/3, so its plane is x + y + z = 1. Along an edge from the
  // corner at 0.5 the sum falls from 1.5 to 1 after 0.5, and the tetrahedron cut off holds 0.5 *
  // 0.5 * 0.5 / 6 = 0.125 / 6.
  const std::vector<CubeCut> cases = {
      {"level, a quarter below the top", {0, 0.25f, 0}, {0, 1, 0}, 0.25},
      {"level, normal pointing down", {0, 0.25f, 0}, {0, -1, 0}, 0.75},
      {"upright, off centre", {-0.1f, 0, 0}, {1, 0, 0}, 0.6},
      {"unnormalised normal", {0, 0, 0.3f}, {0, 0, 5}, 0.2},
      {"slanted through the centre", {0, 0, 0}, {1, 1, 1}, 0.5},
      {"through two opposite edges", {0, 0, 0}, {1, 0, -1}, 0.5},
      {"through corners and face diagonals", {0, 0, 0}, {1, 1, 0}, 0.5},
      {"a corner cut off",
       {0.5f / 3 + 1.0f / 6, 0.5f / 3 + 1.0f / 6, 0.5f / 3 + 1.0f / 6},
       {1, 1, 1},
       0.125 / 6},
  };
  for (const CubeCut& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cube = target(Mesh::cube(), c.name);
    const SliceResult result = sliceObject(cube, c.point, c.normal, cap.get());
    // Fatal, unlike the EXPECT checks, because the lines after it dereference the pieces.
    ASSERT_TRUE(result.sliced());
    ASSERT_EQ(result.pieces.size(), 2u);
    const Mesh& upper = meshOf(*result.upper());
    const Mesh& lower = meshOf(*result.lower());
    EXPECT_NEAR(meshVolume(upper), c.upperVolume, kVolumeTolerance);
    EXPECT_NEAR(meshVolume(upper) + meshVolume(lower), 1.0, kVolumeTolerance);
    // Volume alone would miss a cap that is wound the wrong way or that does not meet the cut
    // walls at the same points.
    EXPECT_EQ(brokenEdges(upper), 0);
    EXPECT_EQ(brokenEdges(lower), 0);

    // Some cases pass normals of other lengths, and the checks below need true distances.
    const Vec3 n = glm::normalize(c.normal);
    // `side` is +1 for the piece the normal points into and -1 for the other, so one set of checks
    // serves both.
    for (const auto& [mesh, side] : {std::pair{&upper, 1.0f}, std::pair{&lower, -1.0f}}) {
      // The cube's single sub-mesh, followed by the cap.
      ASSERT_EQ(mesh->subMeshCount(), 2);
      const std::vector<std::uint32_t> capped = capIndices(*mesh);
      ASSERT_FALSE(capped.empty());
      for (std::uint32_t i : capped) {
        EXPECT_LT(std::abs(glm::dot(mesh->positions()[i] - c.point, n)), kOnPlane);
        // A cap faces out of its piece: the upper piece lies along +n, so its cap looks along -n,
        // and the lower one's looks along +n.
        expectNear(mesh->normals()[i], -side * n);
      }
      // No vertex may stray over the plane, whether it was copied from the cube or made by the
      // cut.
      for (const Vec3& p : mesh->positions()) {
        EXPECT_GE(side * glm::dot(p - c.point, n), -kOnPlane);
      }
    }
  }
}

TEST_F(SlicerTest, CutFacesInterpolateNormalsAndTextureCoordinates) {
  // Each face of the cube maps its texture by two axes of its own (u, v).
  struct Face {
    Vec3 normal, u, v;
  };
  // A corner's texture coordinate is its position along u and v plus 0.5. On the +x face, the
  // point (0.5, 0.25, -0.5) maps to (0, 0.75).
  const std::vector<Face> faces = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  SceneObject& cube = target(Mesh::cube());
  const SliceResult result = sliceObject(cube, {0.1f, 0.2f, 0}, {0.3f, 1, 0.2f}, cap.get());
  ASSERT_TRUE(result.sliced());
  for (SceneObject* piece : {result.upper(), result.lower()}) {
    SCOPED_TRACE(piece->name());
    const Mesh& mesh = meshOf(*piece);
    int cutPoints = 0;
    // Sub-mesh 0 holds what is left of the cube's faces; the cap is checked separately further
    // down.
    for (std::uint32_t i : mesh.triangles(0)) {
      const Vec3 p = mesh.positions()[i];
      // Looking the face up by normal is a check in itself: between corners with equal normals
      // interpolation must give that same normal, so a blend across two faces matches no entry.
      const auto face = std::find_if(faces.begin(), faces.end(), [&](const Face& f) {
        return glm::distance(f.normal, mesh.normals()[i]) < 1e-5f;
      });
      ASSERT_NE(face, faces.end()) << "normal not of a face";
      // The mapping is linear across a face, so a vertex interpolated along a cut edge must obey
      // the same formula as the original corners.
      const Vec2 expected = Vec2(glm::dot(p, face->u), glm::dot(p, face->v)) + Vec2(0.5f);
      EXPECT_NEAR(mesh.uvs()[i].x, expected.x, 1e-5f);
      EXPECT_NEAR(mesh.uvs()[i].y, expected.y, 1e-5f);
      // A point on the surface has at least one coordinate at 0.5 or -0.5, so this fails when none
      // of the three is.
      if (std::abs(std::abs(p.x) - 0.5f) > 1e-4f && std::abs(std::abs(p.y) - 0.5f) > 1e-4f &&
          std::abs(std::abs(p.z) - 0.5f) > 1e-4f) {
        ADD_FAILURE() << "a vertex off the cube's surface";
      }
      // No corner of the cube lies on this plane: the nearest, (-0.5, 0.5, -0.5), gives -0.15 +
      // 0.5 - 0.1 - 0.23 = 0.02 before normalising. The points counted here are therefore ones the
      // cut made.
      if (glm::dot(p - Vec3(0.1f, 0.2f, 0), glm::normalize(Vec3(0.3f, 1, 0.2f))) < 1e-5f &&
          glm::dot(p - Vec3(0.1f, 0.2f, 0), glm::normalize(Vec3(0.3f, 1, 0.2f))) > -1e-5f) {
        ++cutPoints;
      }
    }
    // Guards the loop above from passing on original corners alone.
    EXPECT_GT(cutPoints, 0);
    // The cap's texture coordinates have to stay within the unit square, up to rounding.
    for (std::uint32_t i : capIndices(mesh)) {
      EXPECT_GE(mesh.uvs()[i].x, -1e-5f);
      EXPECT_LE(mesh.uvs()[i].x, 1 + 1e-5f);
      EXPECT_GE(mesh.uvs()[i].y, -1e-5f);
      EXPECT_LE(mesh.uvs()[i].y, 1 + 1e-5f);
    }
  }
}

struct SphereCut {
  std::string name;
  Vec3 point;
  Vec3 normal;
  double tolerance;  // of the upper volume, as a fraction of the round ball's
};

TEST_F(SlicerTest, SphereCutsKeepTheVolumeAndCloseBothPieces) {
  // Measured on the mesh, because flat facets enclose less than the round ball's pi / 6.
  const double whole = meshVolume(Mesh::sphere());
  // The slanted cut gets 5 percent because the facets do not shrink the ball evenly on both sides
  // of such a plane.
  const std::vector<SphereCut> cases = {
      {"slanted, off centre", {0.05f, 0.1f, -0.02f}, {1, 2, 0.5f}, 0.05},
      // The ball is symmetric about its equator, so this half is exact.
      {"level through the equator's vertices", kVec3Zero, kVec3Up, 1e-4},
  };
  for (const SphereCut& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& ball = target(Mesh::sphere());
    const Vec3 n = glm::normalize(c.normal);
    const SliceResult result = sliceObject(ball, c.point, n, cap.get());
    ASSERT_TRUE(result.sliced());
    const Mesh& upper = meshOf(*result.upper());
    const Mesh& lower = meshOf(*result.lower());
    EXPECT_NEAR(meshVolume(upper) + meshVolume(lower), whole, kVolumeTolerance);
    // The part of a round ball beyond the plane, from the cap height h: pi h^2 (3r - h) / 3,
    // scaled to the faceted ball.
    const double pi = 3.14159265358979;
    // The radius 0.5 less the plane's distance from the centre along n. For the slanted cut that
    // distance is 0.24 / 2.291 = 0.105, which leaves h = 0.395.
    const double h = 0.5 - glm::dot(n, c.point);
    // The 1.5 is 3r, and pi / 6 is the volume of a round ball of radius 0.5. The level cut has h =
    // 0.5, so the cap is pi * 0.25 * 1 / 3 = pi / 12, exactly half of `whole` after scaling.
    const double expected = pi * h * h * (1.5 - h) / 3.0 * whole / (pi / 6.0);
    EXPECT_NEAR(meshVolume(upper), expected, c.tolerance * expected);
    EXPECT_EQ(brokenEdges(upper), 0);
    EXPECT_EQ(brokenEdges(lower), 0);
    for (const Mesh* mesh : {&upper, &lower}) {
      EXPECT_FALSE(capIndices(*mesh).empty());
      for (std::uint32_t i : capIndices(*mesh)) {
        EXPECT_LT(std::abs(glm::dot(mesh->positions()[i] - c.point, n)), kOnPlane);
      }
      // Smooth normals stay unit length and point out of the ball after interpolation.
      for (std::uint32_t i : mesh->triangles(0)) {
        const Vec3 p = mesh->positions()[i];
        if (glm::length(p) < 0.4f) continue;  // a pole's cut, where the direction is loose
        EXPECT_NEAR(glm::length(mesh->normals()[i]), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(mesh->normals()[i], glm::normalize(p)), 0.99f);
      }
    }
  }
}

TEST_F(SlicerTest, ConcaveOutlineIsFilledWithoutOverlap) {
  // An L of area 3, fanned from its inner corner.
  const std::vector<Vec2> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  SceneObject& l = target(prism(outline, 3));
  // Checks the built prism first, so that a fault in the test's own mesh is not taken for one in
  // the cut.
  ASSERT_NEAR(meshVolume(meshOf(l)), 3.0, kVolumeTolerance);
  const SliceResult result = sliceObject(l, {0, 0.1f, 0}, {0, 1, 0}, cap.get());
  ASSERT_TRUE(result.sliced());
  const Mesh& upper = meshOf(*result.upper());
  const Mesh& lower = meshOf(*result.lower());
  // Filling the outline as if it were convex would give 3.5, the L plus the triangle across its
  // notch, and overlapping triangles would add up as well.
  EXPECT_NEAR(capArea(upper), 3.0f, 1e-4f);
  EXPECT_NEAR(capArea(lower), 3.0f, 1e-4f);
  // The prism reaches from -0.5 to 0.5, so a cut at 0.1 leaves a height of 0.4 above and 0.6
  // below.
  EXPECT_NEAR(meshVolume(upper), 3.0 * 0.4, kVolumeTolerance);
  EXPECT_NEAR(meshVolume(lower), 3.0 * 0.6, kVolumeTolerance);
  EXPECT_EQ(brokenEdges(upper), 0);
  EXPECT_EQ(brokenEdges(lower), 0);
  // A mesh without normals or texture coordinates gets none, its cap included.
  EXPECT_TRUE(upper.normals().empty());
  EXPECT_TRUE(upper.uvs().empty());
}

TEST_F(SlicerTest, SeparateShellsGiveOneCapLoopEach) {
  Mesh cube = Mesh::cube();
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indices;
  for (float offset : {-1.0f, 1.0f}) {
    // Taken before the copy is appended, so the second cube's indices are shifted past the first
    // cube's vertices.
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (Vec3 p : cube.positions()) positions.push_back(p + Vec3(offset, 0, 0));
    for (std::uint32_t i : cube.indices()) indices.push_back(base + i);
  }
  const Mesh pair = meshFrom(positions, indices);
  // Works on the bare mesh, with no scene object, because capLoops is read from the MeshCut
  // itself. The cubes span -1.5 to -0.5 and 0.5 to 1.5 in x, so their cut outlines never touch and
  // must not be joined.
  const MeshCut cut = cutMesh(pair, {0, -0.3f, 0}, {0, 1, 0});
  ASSERT_EQ(cut.outcome, SliceOutcome::Sliced);
  EXPECT_EQ(cut.capLoops, 2u);
  // Each cube keeps 0.8 of its height above the cut and 0.2 below, so two of them give 1.6 and
  // 0.4.
  EXPECT_NEAR(meshVolume(cut.upper), 1.6, kVolumeTolerance);
  EXPECT_NEAR(meshVolume(cut.lower), 0.4, kVolumeTolerance);
  EXPECT_NEAR(capArea(cut.upper), 2.0f, 1e-4f);
  EXPECT_EQ(brokenEdges(cut.upper), 0);
  EXPECT_EQ(brokenEdges(cut.lower), 0);
}

TEST_F(SlicerTest, PiecesAreNewObjectsReplacingTheOriginal) {
  SceneObject& parent = scene->createObject("Shelf");
  SceneObject& cube = target(twoPartCube(), "Box");
  cube.transform().setParent(&parent.transform(), false);
  cube.setTag("Sliceable");
  cube.setLayer(4);
  cube.getComponent<MeshRenderer>()->setSharedMaterials({body.get(), second.get()});
  // Counted with the shelf and the box in place. The later total of two more shows that the
  // original is switched off and not removed.
  const std::size_t before = scene->objectCount();

  const SliceResult result = sliceObject(cube, {0, 0.25f, 0}, {0, 1, 0}, cap.get());
  ASSERT_TRUE(result.sliced());
  EXPECT_EQ(scene->objectCount(), before + 2);
  EXPECT_FALSE(cube.activeSelf());
  EXPECT_EQ(result.upper()->name(), "Box upper hull");
  EXPECT_EQ(result.lower()->name(), "Box lower hull");
  // Tells the pieces apart by shape and not just by name: the lower is 0.75 high, the upper 0.25.
  EXPECT_GT(meshOf(*result.lower()).bounds().size().y, meshOf(*result.upper()).bounds().size().y);

  for (SceneObject* piece : {result.upper(), result.lower()}) {
    SCOPED_TRACE(piece->name());
    EXPECT_TRUE(piece->activeInHierarchy());
    EXPECT_EQ(piece->parent(), &parent);
    EXPECT_EQ(piece->tag(), "Sliceable");
    EXPECT_EQ(piece->layer(), 4);
    const auto& materials = piece->getComponent<MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(materials.size(), 3u);
    // Compares addresses, so a piece that drew copies of the materials would fail.
    EXPECT_EQ(materials[0].get(), body.get());
    EXPECT_EQ(materials[1].get(), second.get());
    EXPECT_EQ(materials[2].get(), cap.get());

    const Mesh& mesh = meshOf(*piece);
    ASSERT_EQ(mesh.subMeshCount(), 3);
    // The box is this test's sole target, so front() is its mesh; a piece must not draw the
    // original.
    EXPECT_NE(&mesh, meshes.front().get());
    // Sub-mesh 0 keeps the x faces only, sub-mesh 1 the others.
    for (int s = 0; s < 2; ++s) {
      const std::vector<std::uint32_t> triangles = mesh.triangles(s);
      EXPECT_FALSE(triangles.empty());
      for (std::uint32_t i : triangles) {
        // Normals on the x faces have an x of 1 or -1 and those on the others 0. Comparing the two
        // truth values catches a triangle that landed in either wrong sub-mesh.
        EXPECT_EQ(std::abs(mesh.normals()[i].x) > 0.5f, s == 0);
      }
    }
  }
}

TEST_F(SlicerTest, MaterialSlotsFollowTheSubMeshesThenTheCap) {
  struct SlotCase {
    std::string name;
    std::vector<Material*> original;
    std::vector<Material*> expected;  // before the cap
  };
  // Slots pair with sub-meshes by position, so the cap's material must sit right after as many
  // slots as the original has sub-meshes, here two. Too few slots are padded with null and surplus
  // ones cut off.
  const std::vector<SlotCase> cases = {
      {"one material for two sub-meshes leaves the second empty",
       {body.get()},
       {body.get(), nullptr}},
      {"an extra slot is dropped, else it would draw the cap",
       {body.get(), second.get(), body.get()},
       {body.get(), second.get()}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cube = target(twoPartCube());
    // Builds a Ref from each raw pointer, the form the renderer takes.
    std::vector<Ref<Material>> slots(c.original.begin(), c.original.end());
    cube.getComponent<MeshRenderer>()->setSharedMaterials(slots);
    const SliceResult result = sliceObject(cube, kVec3Zero, kVec3Up, cap.get());
    ASSERT_TRUE(result.sliced());
    const auto& materials = result.lower()->getComponent<MeshRenderer>()->sharedMaterials();
    ASSERT_EQ(materials.size(), c.expected.size() + 1);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(materials[i].get(), c.expected[i]) << i;
    }
    EXPECT_EQ(materials.back().get(), cap.get());
  }
}

TEST_F(SlicerTest, ScaledRotatedTargetPiecesFillTheSameWorldSpace) {
  SceneObject& holder = scene->createObject("Holder");
  holder.transform().setPosition({1, 2, 3});
  holder.transform().setEulerAngles({0, 30, 0});
  SceneObject& cube = target(Mesh::cube());
  cube.transform().setParent(&holder.transform(), false);
  cube.transform().setLocalPosition({0.5f, -1, 0.25f});
  cube.transform().setLocalEulerAngles({30, 45, 10});
  // Uneven on purpose: it scales the volume by 2 * 0.5 * 1.5 = 1.5 and makes normals transform
  // differently from positions.
  cube.transform().setLocalScale({2, 0.5f, 1.5f});
  const Mat4 toWorld = cube.transform().localToWorldMatrix();
  const double whole = meshVolume(meshOf(cube), toWorld);
  ASSERT_NEAR(whole, 1.5, kVolumeTolerance);
  // Starts inverted, so the first point replaces both bounds.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : meshOf(cube).positions()) {
    lo = glm::min(lo, multiplyPoint3x4(toWorld, p));
    hi = glm::max(hi, multiplyPoint3x4(toWorld, p));
  }

  // The plane is given in world space, while the mesh is cut in its own; the checks below
  // therefore carry the pieces' vertices back to the world.
  const Vec3 point = cube.transform().position() + Vec3(0.1f, 0.2f, 0);
  const Vec3 n = glm::normalize(Vec3(0.3f, 1, -0.2f));
  const SliceResult result = sliceObject(cube, point, n, cap.get());
  ASSERT_TRUE(result.sliced());

  double sum = 0.0;
  Vec3 piecesLo(1e9f), piecesHi(-1e9f);
  for (const auto& [piece, side] :
       {std::pair{result.upper(), 1.0f}, std::pair{result.lower(), -1.0f}}) {
    SCOPED_TRACE(piece->name());
    const Transform& t = piece->transform();
    EXPECT_EQ(t.parent(), &holder.transform());
    expectNear(t.localPosition(), cube.transform().localPosition());
    expectNear(t.localScale(), cube.transform().localScale());
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and not its sign.
    EXPECT_GT(std::abs(glm::dot(t.localRotation(), cube.transform().localRotation())), 0.9999f);

    const Mat4 pieceToWorld = t.localToWorldMatrix();
    const Mesh& mesh = meshOf(*piece);
    sum += meshVolume(mesh, pieceToWorld);
    EXPECT_EQ(brokenEdges(mesh), 0);
    for (const Vec3& p : mesh.positions()) {
      const Vec3 w = multiplyPoint3x4(pieceToWorld, p);
      EXPECT_GE(side * glm::dot(w - point, n), -kOnPlane);
      piecesLo = glm::min(piecesLo, w);
      piecesHi = glm::max(piecesHi, w);
    }
    for (std::uint32_t i : capIndices(mesh)) {
      const Vec3 w = multiplyPoint3x4(pieceToWorld, mesh.positions()[i]);
      EXPECT_LT(std::abs(glm::dot(w - point, n)), kOnPlane);
      // The cap's normal, carried to the world as normals are, faces away from its piece.
      const Vec3 worldNormal =
          glm::normalize(glm::transpose(glm::inverse(glm::mat3(pieceToWorld))) * mesh.normals()[i]);
      // The inverse transpose keeps a normal perpendicular to its surface under uneven scale; the
      // plain matrix would tilt it off the plane's normal.
      expectNear(worldNormal, -side * n);
    }
  }
  EXPECT_NEAR(sum, whole, kVolumeTolerance);
  // Equal volume could still be in the wrong place; the joint bounds show that the pieces stand
  // where the cube stood.
  expectNear(piecesLo, lo);
  expectNear(piecesHi, hi);
}

TEST_F(SlicerTest, PlaneThatMissesLeavesTheOriginalAsItWas) {
  struct MissCase {
    std::string name;
    Vec3 point;
    Vec3 normal;
  };
  // Touching counts as missing, since one side would be left without volume. The slanted plane is
  // x + 0.5y = 2, while the cube reaches 0.5 + 0.25 = 0.75 at most. The corner plane x + y + z =
  // 1.5 meets the cube at a single vertex.
  const std::vector<MissCase> cases = {
      {"above the cube", {0, 0.6f, 0}, {0, 1, 0}},
      {"beside the cube, slanted", {2, 0, 0}, {1, 0.5f, 0}},
      {"touching the top face", {0, 0.5f, 0}, {0, 1, 0}},
      {"touching the top face, normal down", {0, 0.5f, 0}, {0, -1, 0}},
      {"through one corner only", {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
  };
  for (const MissCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cube = target(Mesh::cube());
    const std::size_t before = scene->objectCount();
    // Compared again after the call, to show that the original mesh was not written to.
    const std::uint64_t version = meshOf(cube).version();
    const SliceResult result = sliceObject(cube, c.point, c.normal, cap.get());
    EXPECT_EQ(result.outcome, SliceOutcome::Missed);
    EXPECT_TRUE(result.pieces.empty());
    EXPECT_EQ(result.upper(), nullptr);
    EXPECT_TRUE(cube.activeSelf());
    EXPECT_EQ(scene->objectCount(), before);
    EXPECT_EQ(meshOf(cube).version(), version);
  }
}

TEST_F(SlicerTest, FailuresAreNamedAndChangeNothing) {
  SceneObject& bare = scene->createObject("Bare");
  // Three ways to have nothing to cut share one outcome: no filter, a filter without a mesh, and a
  // mesh without triangles.
  EXPECT_EQ(sliceObject(bare, kVec3Zero, kVec3Up, cap.get()).outcome, SliceOutcome::NoMesh);
  SceneObject& emptyFilter = scene->createObject("Empty filter");
  emptyFilter.addComponent<MeshFilter>();
  EXPECT_EQ(sliceObject(emptyFilter, kVec3Zero, kVec3Up, cap.get()).outcome, SliceOutcome::NoMesh);
  EXPECT_EQ(sliceObject(target(Mesh("No triangles")), kVec3Zero, kVec3Up, cap.get()).outcome,
            SliceOutcome::NoMesh);

  const float nan = std::nanf("");
  struct PlaneCase {
    std::string name;
    Vec3 point;
    Vec3 normal;
    Vec3 scale;
  };
  // Comparisons with a NaN are false, so a test for a too short normal alone would let one
  // through. The flattened target has a scale of 0 in y, so its matrix has no inverse to bring the
  // plane into mesh space.
  const std::vector<PlaneCase> cases = {
      {"zero normal", kVec3Zero, kVec3Zero, kVec3One},
      {"not a number in the normal", kVec3Zero, {nan, 1, 0}, kVec3One},
      {"not a number in the point", {0, nan, 0}, kVec3Up, kVec3One},
      {"a flattened target", kVec3Zero, kVec3Up, {1, 0, 1}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cube = target(Mesh::cube());
    cube.transform().setLocalScale(c.scale);
    const std::size_t before = scene->objectCount();
    const SliceResult result = sliceObject(cube, c.point, c.normal, cap.get());
    EXPECT_EQ(result.outcome, SliceOutcome::InvalidPlane);
    EXPECT_TRUE(result.pieces.empty());
    EXPECT_TRUE(cube.activeSelf());
    EXPECT_EQ(scene->objectCount(), before);
  }
}

TEST_F(SlicerTest, EachPieceOwnsItsMeshForItsLifetime) {
  SceneObject& cube = target(Mesh::cube());
  const SliceResult result = sliceObject(cube, kVec3Zero, kVec3Up, cap.get());
  ASSERT_TRUE(result.sliced());
  // These references do not keep a mesh alive; they turn false once it is gone, which is what the
  // checks after the destroy read.
  const Ref<Mesh> upperMesh = result.upper()->getComponent<MeshFilter>()->mesh;
  const Ref<Mesh> lowerMesh = result.lower()->getComponent<MeshFilter>()->mesh;
  // The piece's OwnedMesh component holds the mesh, and the filter merely points at it.
  EXPECT_EQ(upperMesh.get(), &result.upper()->getComponent<OwnedMesh>()->mesh());

  scene->destroy(*result.upper());
  // Runs a frame before looking, so that a destruction carried out within the frame has taken
  // place.
  frames(1);
  EXPECT_FALSE(result.pieces[0]);
  EXPECT_FALSE(upperMesh) << "the mesh goes with its piece";
  EXPECT_TRUE(lowerMesh);
  EXPECT_TRUE(meshes.front()) << "the original mesh is not the slicer's";
}

TEST_F(SlicerTest, ClonedPieceDrawsItsOwnCopy) {
  SceneObject& cube = target(Mesh::cube());
  const SliceResult result = sliceObject(cube, kVec3Zero, kVec3Up, cap.get());
  ASSERT_TRUE(result.sliced());
  SceneObject& piece = *result.lower();
  SceneObject& clone = scene->instantiate(piece);
  const Ref<Mesh> cloneMesh = clone.getComponent<MeshFilter>()->mesh;
  ASSERT_TRUE(cloneMesh);
  // If the clone pointed at the piece's mesh, it would be left with nothing to draw once the piece
  // is destroyed below.
  EXPECT_NE(cloneMesh.get(), piece.getComponent<MeshFilter>()->mesh.get());
  EXPECT_EQ(cloneMesh.get(), &clone.getComponent<OwnedMesh>()->mesh());

  scene->destroy(piece);
  frames(1);
  ASSERT_TRUE(cloneMesh);
  // Reads the copy after its source is gone: half of the unit cube.
  EXPECT_NEAR(meshVolume(*cloneMesh), 0.5, kVolumeTolerance);
}

TEST_F(SlicerTest, SlicingAPieceAgain) {
  SceneObject& cube = target(Mesh::cube());
  const SliceResult first = sliceObject(cube, kVec3Zero, kVec3Up, cap.get());
  ASSERT_TRUE(first.sliced());
  // The first cut left the half below y = 0; this one splits it at x = 0 and takes the +x side,
  // 0.5 * 0.5 = 0.25 of the cube.
  const SliceResult again = sliceObject(*first.lower(), kVec3Zero, kVec3Right, cap.get());
  ASSERT_TRUE(again.sliced());
  const Mesh& quarter = meshOf(*again.upper());
  EXPECT_NEAR(meshVolume(quarter), 0.25, kVolumeTolerance);
  // In order: the cube's faces, the first cap, the new cap. Cutting again treats the old cap as
  // ordinary surface.
  EXPECT_EQ(quarter.subMeshCount(), 3) << "the first cap stays a sub-mesh of its own";
  EXPECT_EQ(brokenEdges(quarter), 0);
  EXPECT_FALSE(first.lower()->activeSelf());
}

struct PolygonCase {
  std::string name;
  std::vector<Vec2> polygon;
};

TEST(CapTriangulationTest, FillsEachOutlineExactlyInItsOwnWinding) {
  // Both windings appear, along with collinear points, which tempt an ear clipper into dropping
  // corners, and inward corners, which a plain fan would cover.
  const std::vector<PolygonCase> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"square with collinear points", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0, 1}}},
      {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
      {"comb, clockwise",
       {{0, 0},
        {0, 2},
        {1, 2},
        {1, 1},
        {2, 1},
        {2, 2},
        {3, 2},
        {3, 1},
        {4, 1},
        {4, 2},
        {5, 2},
        {5, 0}}},
      {"arrow head", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}},
  };
  for (const PolygonCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> triangles = triangulatePolygon(c.polygon);
    // A simple polygon of n corners always splits into n - 2 triangles: 10 for the 12-point comb,
    // and 4 for the square with two extra points on its sides.
    ASSERT_EQ(triangles.size(), 3 * (c.polygon.size() - 2));
    const float area = signedArea(c.polygon);
    float covered = 0.0f;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      const Vec2 a = c.polygon[triangles[t]];
      const Vec2 b = c.polygon[triangles[t + 1]];
      const Vec2 d = c.polygon[triangles[t + 2]];
      const float twice = cross2(b - a, d - a);
      // Multiplying by the sign of the outline's area makes one test serve both windings. The
      // small negative allowance admits slivers made from collinear points.
      EXPECT_GE(twice * (area > 0 ? 1.0f : -1.0f), -1e-6f) << "triangle " << t / 3;
      covered += std::abs(twice) * 0.5f;
    }
    // Gaps would make the sum too small and overlaps too large. The comb, for instance, must come
    // to 5 * 2 less two notches of 1, which is 8.
    EXPECT_NEAR(covered, std::abs(area), 1e-5f);
  }
}

TEST(CapTriangulationTest, ChainsClosedLoopsAndDropsOpenOnes) {
  // Two triangles' edges, mixed, and an open run 6 -> 7 -> 8.
  const std::vector<CapEdge> edges = {{0, 1}, {3, 4}, {6, 7}, {1, 2},
                                      {5, 3}, {7, 8}, {4, 5}, {2, 0}};
  // No edge leaves 8, so the run from 6 never returns to its start and must not become a loop.
  const std::vector<std::vector<std::uint32_t>> loops = chainLoops(edges);
  ASSERT_EQ(loops.size(), 2u);
  // The expected lists pin the order too: loops come in the order of their first edges in the
  // input, start at that edge's first vertex, and do not repeat it at the end.
  EXPECT_EQ(loops[0], (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(loops[1], (std::vector<std::uint32_t>{3, 4, 5}));
  EXPECT_TRUE(chainLoops({}).empty());
}

}  // namespace
}  // namespace platform::test
