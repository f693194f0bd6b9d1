/*
 * Checks where tiles land and how they turn on flat, cylindrical, spherical and radial layouts.
 * The first tests call arrangeTiles as a plain function from settings and a count to poses,
 * against positions worked out by hand. The later ones put a TileLayout3D on an object in a scene
 * and watch its children's local positions as the component starts, is told to arrange, or has a
 * field written through the registry.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "PackagesFixture.h"
#include "platform/packages/layout/TileLayout3D.h"

namespace platform::test {
namespace {

// The sine and cosine of 45 degrees, the outermost angle of a 90 degree range centred on the
// front.
constexpr float kHalfRoot2 = 0.70710678f;

// Leaves the facing at its default; the facing test sets it separately.
TileLayoutSettings layout(LayoutSurface surface, float radius, float range, int rows, Vec2 cell) {
  TileLayoutSettings s;
  s.surface = surface;
  s.radius = radius;
  s.radialRange = range;
  s.rows = rows;
  s.cellSize = cell;
  return s;
}

struct PositionCase {
  std::string name;
  TileLayoutSettings settings;
  // Its length is also the number of tiles asked for.
  std::vector<Vec3> expected;  // one per tile, in tile order
};

TEST(TileArrangementTest, PlacesTilesOnEachSurface) {
  // One third of pi, or 60 degrees, times the radius 2. Used as the cell height, it puts two
  // centred rows at 30 degrees above and below the equator.
  const float sixtyDegreesOfArc = 2.0f * std::numbers::pi_v<float> / 3.0f;  // on radius 2
  const float r2 = 2.0f * kHalfRoot2;
  // A row at 30 degrees of latitude runs on a circle of radius 2 * cos 30; the last factor takes
  // its x and z at 45 degrees.
  const float c30 = 2.0f * std::cos(glm::radians(30.0f)) * kHalfRoot2;
  // A column at angle a sits at (r sin a, r cos a) in x and z. Three tiles over 90 degrees stand
  // at -45, 0 and 45. Four over a full turn step by 90 degrees and not 120, giving -135, -45, 45
  // and 135, because stepping from end to end would put the first and last in one place. On the
  // sphere of radius 1, a cell height of pi is 180 degrees, so the outer rows are held at 90. The
  // last radial case has rings at -0.5, 0.5 and 1.5, with the first raised to 0.
  const std::vector<PositionCase> cases = {
      {"plane, 4 tiles in 2 rows: reading order, centred",
       layout(LayoutSurface::Plane, 9, 90, 2, {1, 0.5f}),
       {{-0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}, {-0.5f, -0.25f, 0}, {0.5f, -0.25f, 0}}},
      {"plane, short last row keeps the columns above",
       layout(LayoutSurface::Plane, 9, 90, 2, {1, 1}),
       {{-1, 0.5f, 0}, {0, 0.5f, 0}, {1, 0.5f, 0}, {-1, -0.5f, 0}, {0, -0.5f, 0}}},
      {"plane, rows below 1 count as one row",
       layout(LayoutSurface::Plane, 9, 90, 0, {1, 1}),
       {{-0.5f, 0, 0}, {0.5f, 0, 0}}},
      {"cylinder, 3 tiles over 90 degrees",
       layout(LayoutSurface::Cylinder, 2, 90, 1, {1, 1}),
       {{-r2, 0, r2}, {0, 0, 2}, {r2, 0, r2}}},
      {"cylinder, 2 rows stacked by the cell height",
       layout(LayoutSurface::Cylinder, 2, 90, 2, {1, 0.5f}),
       {{-r2, 0.25f, r2}, {r2, 0.25f, r2}, {-r2, -0.25f, r2}, {r2, -0.25f, r2}}},
      {"cylinder, a lone tile sits in front",
       layout(LayoutSurface::Cylinder, 2, 90, 1, {1, 1}),
       {{0, 0, 2}}},
      {"cylinder, a full turn never doubles the first column",
       layout(LayoutSurface::Cylinder, 1, 360, 1, {1, 1}),
       {{-kHalfRoot2, 0, -kHalfRoot2},
        {-kHalfRoot2, 0, kHalfRoot2},
        {kHalfRoot2, 0, kHalfRoot2},
        {kHalfRoot2, 0, -kHalfRoot2}}},
      {"sphere, 2 rows one cell height of arc apart",
       layout(LayoutSurface::Sphere, 2, 90, 2, {1, sixtyDegreesOfArc}),
       {{-c30, 1, c30}, {c30, 1, c30}, {-c30, -1, c30}, {c30, -1, c30}}},
      {"sphere, rows stop at the poles",
       layout(LayoutSurface::Sphere, 1, 90, 3, {1, std::numbers::pi_v<float>}),
       {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}}},
      {"radial, rings centred on the radius, first row innermost",
       layout(LayoutSurface::Radial, 3, 90, 2, {1, 1}),
       {{-2.5f * kHalfRoot2, 0, 2.5f * kHalfRoot2},
        {2.5f * kHalfRoot2, 0, 2.5f * kHalfRoot2},
        {-3.5f * kHalfRoot2, 0, 3.5f * kHalfRoot2},
        {3.5f * kHalfRoot2, 0, 3.5f * kHalfRoot2}}},
      {"radial, an inner ring never passes the centre",
       layout(LayoutSurface::Radial, 0.5f, 90, 3, {1, 1}),
       {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Five tiles in two rows make three columns, so the second row comes out one short.
    const std::vector<TilePose> poses = arrangeTiles(c.settings, c.expected.size());
    ASSERT_EQ(poses.size(), c.expected.size());
    for (std::size_t i = 0; i < poses.size(); ++i) {
      SCOPED_TRACE("tile " + std::to_string(i));
      expectNear(poses[i].position, c.expected[i]);
    }
  }
}

TEST(TileArrangementTest, NoTilesNoPoses) {
  EXPECT_TRUE(arrangeTiles(layout(LayoutSurface::Sphere, 1, 90, 4, {1, 1}), 0).empty());
}

struct FacingCase {
  std::string name;
  TileLayoutSettings settings;
  std::size_t count;
  // Index into the poses of the tile whose turn is checked.
  std::size_t tile;
  Vec3 forward;
  Vec3 up;
};

TEST(TileArrangementTest, TurnsTilesAsTheFacingSays) {
  // Takes the settings by value, so the shared cylinder and sphere stay unchanged between cases.
  auto with = [](TileLayoutSettings s, TileFacing facing) {
    s.facing = facing;
    return s;
  };
  const TileLayoutSettings cylinder = layout(LayoutSurface::Cylinder, 2, 90, 1, {1, 1});
  const float sixtyDegreesOfArc = 2.0f * std::numbers::pi_v<float> / 3.0f;
  const TileLayoutSettings sphere = layout(LayoutSurface::Sphere, 2, 90, 2, {1, sixtyDegreesOfArc});
  const float s30 = 0.5f;
  const float c30 = std::cos(glm::radians(30.0f));
  // Facing the origin gives the tile's own direction from the centre: tile 0 of the sphere is at
  // -45 degrees and 30 up, so its forward rises by sin 30 = 0.5 and its up leans back to stay
  // perpendicular. The centre axis drops that height. A tile at the centre has no direction to
  // take, so it keeps the unturned pose.
  const std::vector<FacingCase> cases = {
      {"parent forward keeps the layout's turn", with(cylinder, TileFacing::ParentForward), 3, 0,
       kVec3Forward, kVec3Up},
      {"origin: out from the centre through the tile",
       with(cylinder, TileFacing::FaceOrigin),
       3,
       0,
       {-kHalfRoot2, 0, kHalfRoot2},
       kVec3Up},
      {"origin on a sphere tilts the tile",
       with(sphere, TileFacing::FaceOrigin),
       4,
       0,
       {-c30 * kHalfRoot2, s30, c30 * kHalfRoot2},
       {s30 * kHalfRoot2, c30, -s30 * kHalfRoot2}},
      {"centre axis keeps the tile level",
       with(sphere, TileFacing::FaceCenterAxis),
       4,
       3,
       {kHalfRoot2, 0, kHalfRoot2},
       kVec3Up},
      {"a tile at the centre keeps the layout's turn",
       with(layout(LayoutSurface::Plane, 2, 90, 1, {1, 1}), TileFacing::FaceOrigin), 1, 0,
       kVec3Forward, kVec3Up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TilePose> poses = arrangeTiles(c.settings, c.count);
    const Quat r = poses[c.tile].rotation;
    // Two perpendicular axes fix a rotation completely, and comparing them avoids the two signs a
    // quaternion can have.
    expectNear(rotate(r, kVec3Forward), c.forward);
    expectNear(rotate(r, kVec3Up), c.up);
  }
}

// The members initialise in the order declared, and each needs the one before it: the scene makes
// the table, and the table takes the component.
class TileLayoutTest : public PackagesTest {
 protected:
  Scene& scene = open("lesson");
  SceneObject& table = scene.createObject("Table");
  TileLayout3D& tiles = table.addComponent<TileLayout3D>();

  SceneObject& addTile(const std::string& name) {
    return scene.createObject(name, &table.transform());
  }
  // Counts inactive children as well, so the index is the order of adding and not the tile's place
  // in the layout.
  Vec3 at(std::size_t child) const { return table.child(child).transform().localPosition(); }
};

TEST_F(TileLayoutTest, ArrangesOnStartAndAgainAfterTilesAreAdded) {
  tiles.rows = 1;
  tiles.cellSize = {1, 1};
  addTile("a");
  addTile("b");
  // Nothing has called arrange() yet; the step lets the component start and lay out by itself.
  engine.step();
  expectNear(at(0), {-0.5f, 0, 0});
  expectNear(at(1), {0.5f, 0, 0});

  addTile("c");
  // Going from two tiles to three moves the earlier ones as well, since the row is centred anew:
  // -0.5 and 0.5 become -1, 0 and 1.
  tiles.arrange();
  expectNear(at(0), {-1, 0, 0});
  expectNear(at(1), {0, 0, 0});
  expectNear(at(2), {1, 0, 0});
}

TEST_F(TileLayoutTest, SkipsInactiveTilesAndLeavesThemWhereTheyAre) {
  tiles.rows = 1;
  tiles.cellSize = {1, 1};
  addTile("a");
  SceneObject& hidden = addTile("hidden");
  // A place the layout would never choose, so any move shows.
  hidden.transform().setLocalPosition({7, 7, 7});
  hidden.setActive(false);
  addTile("b");
  tiles.arrange();
  // The two active tiles close up as a row of two; a gap kept for the hidden one would put them at
  // -1 and 1.
  expectNear(at(0), {-0.5f, 0, 0});
  expectNear(at(1), {7, 7, 7});
  expectNear(at(2), {0.5f, 0, 0});
}

TEST_F(TileLayoutTest, SettingsWrittenThroughTheRegistryLayOutAgain) {
  addTile("a");
  engine.step();
  const Registry& registry = engine.registry();
  // The new position is read with no step or arrange() in between, so the write itself must lay
  // out again. A lone tile sits straight ahead at the radius, 2 until it is changed below.
  ASSERT_TRUE(registry.setFieldFromData(tiles, "surface", Value("Cylinder")));
  expectNear(at(0), {0, 0, 2});
  ASSERT_TRUE(registry.setFieldFromData(tiles, "radius", Value(3)));
  expectNear(at(0), {0, 0, 3});

  // An unknown name has to fail without touching the field or the tiles, so the radius of 3 still
  // shows.
  Status bad = registry.setFieldFromData(tiles, "surface", Value("Torus"));
  EXPECT_FALSE(bad);
  EXPECT_EQ(tiles.surface, LayoutSurface::Cylinder);
  expectNear(at(0), {0, 0, 3});

  Value facing;
  ASSERT_TRUE(registry.getField(tiles, "facing", facing));
  // An enum field reads back as its name, the same form in which it is written.
  EXPECT_EQ(facing, Value("ParentForward"));
}

TEST_F(TileLayoutTest, TilesFacingTheParentTurnWithIt) {
  tiles.surface = LayoutSurface::Cylinder;
  tiles.rows = 1;
  tiles.radialRange = 90;
  addTile("a");
  addTile("b");
  // The turn is around the vertical axis. Tiles on the curve keep the parent's forward instead of
  // fanning out, so their world direction must follow the table's.
  table.transform().setEulerAngles({0, 90, 0});
  tiles.arrange();
  for (std::size_t i = 0; i < 2; ++i) {
    expectNear(table.child(i).transform().forward(), table.transform().forward());
  }
}

TEST_F(TileLayoutTest, AFreshComponentFromTheRegistryTakesSettingsBeforeItIsAttached) {
  std::unique_ptr<Component> made = engine.registry().create("TileLayout3D");
  ASSERT_NE(made, nullptr);
  // The component has no object or children yet, though a write like this lays out again on an
  // attached one, so it must store the value and manage without them.
  EXPECT_TRUE(engine.registry().setFieldFromData(*made, "rows", Value(4)));
  // The cast is unchecked and relies on the type name given to create() above.
  EXPECT_EQ(static_cast<TileLayout3D&>(*made).rows, 4);
}

}  // namespace
}  // namespace platform::test
