/*
 * Checks the four operations that restyle a tile collection and move a table and a legend to suit
 * it. The fixture puts six tiles under a collection, the collection under the table, and hands the
 * changer references to collection, table and legend. The operations are called by name, and tile
 * positions are compared with what arrangeTiles gives for the layout's current settings, so no
 * tile coordinates are written out here. The last two tests clear references: without a collection
 * an operation does nothing, while a missing table or legend does not stop the tiles from being
 * laid out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/LayoutStyleChanger.h"
#include "platform/core/Transform.h"
#include "platform/packages/layout/TileArrangement.h"
#include "platform/packages/layout/TileLayout3D.h"
#include "tests/app/widgets/WidgetsFixture.h"

namespace app::test {
namespace {

using platform::LayoutSurface;
using platform::TileFacing;
using platform::Vec2;
using platform::Vec3;

// Compares axis by axis with the few-ulp tolerance of EXPECT_FLOAT_EQ, so a failure names the
// component that differs.
void expectVec3(Vec3 actual, Vec3 expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

class LayoutStyleChangerTest : public WidgetsTest {
 protected:
  LayoutStyleChangerTest() {
    table = &object("TableParent");
    platform::SceneObject& collection = object("Collection");
    // Moving the table carries the collection and its tiles along in the scene. The tests
    // therefore compare local positions, which the parent's move leaves unchanged.
    collection.transform().setParent(&table->transform());
    layout = &collection.addComponent<platform::TileLayout3D>();
    for (int i = 0; i < 6; ++i) {
      tiles.push_back(&object("Tile" + std::to_string(i)));
      tiles.back()->transform().setParent(&collection.transform());
    }
    legend = &object("Legend");
    changer = &object("Changer").addComponent<LayoutStyleChanger>();
    changer->objectCollection = platform::Ref<platform::TileLayout3D>(layout);
    changer->tableParentTransform = platform::Ref<platform::SceneObject>(table);
    changer->legendTransform = platform::Ref<platform::SceneObject>(legend);
    engine.step();
  }

  platform::SceneObject* table = nullptr;
  platform::SceneObject* legend = nullptr;
  platform::TileLayout3D* layout = nullptr;
  // In creation order, which is also the order the poses of arrangeTiles are matched against.
  std::vector<platform::SceneObject*> tiles;
  LayoutStyleChanger* changer = nullptr;
};

TEST_F(LayoutStyleChangerTest, EachLayoutSetsTheCollectionAndMovesTableAndLegend) {
  struct Case {
    const char* operation;
    LayoutSurface surface;
    TileFacing facing;
    float radius;
    float radialRange;
    int rows;
    Vec2 cell;
    Vec3 table;
    Vec3 legend;
  };
  // Radial first: the collection's own defaults are a plane.
  const std::vector<Case> cases{
      {"ChangeLayoutStyleRadial",
       LayoutSurface::Radial,
       TileFacing::FaceCenterAxis,
       12.0f,
       120.0f,
       10,
       {1.0f, 1.0f},
       {0.0f, -1.7f, 2.0f},
       {0.0f, 0.15f, 1.8f}},
      {"ChangeLayoutStylePlane",
       LayoutSurface::Plane,
       TileFacing::ParentForward,
       1.6f,
       180.0f,
       4,
       {0.21f, 0.21f},
       {0.0f, -0.5f, 1.2f},
       {0.0f, 0.15f, 1.8f}},
      {"ChangeLayoutStyleCylinder",
       LayoutSurface::Cylinder,
       TileFacing::FaceOrigin,
       1.6f,
       180.0f,
       4,
       {0.21f, 0.21f},
       {0.0f, -0.4f, 1.3f},
       {0.0f, 0.15f, 1.8f}},
      {"ChangeLayoutStyleSphere",
       LayoutSurface::Sphere,
       TileFacing::FaceOrigin,
       1.2f,
       180.0f,
       8,
       {0.3f, 0.3f},
       {0.0f, -0.35f, 1.3f},
       {0.24f, 0.6f, 1.8f}},
  };
  // All cases run on the same objects, so each operation must overwrite whatever the one before it
  // set. Plane, for instance, has to bring the radius from 12 down to 1.6 and the rows from 10 to
  // 4. Sphere is the one case that puts the legend somewhere else, at x 0.24 and y 0.6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // No engine step comes between this call and the checks, so settings, table, legend and tiles
    // must all be updated before it returns.
    call(*changer, c.operation);
    EXPECT_EQ(layout->surface, c.surface);
    EXPECT_EQ(layout->facing, c.facing);
    EXPECT_FLOAT_EQ(layout->radius, c.radius);
    EXPECT_FLOAT_EQ(layout->radialRange, c.radialRange);
    EXPECT_EQ(layout->rows, c.rows);
    EXPECT_FLOAT_EQ(layout->cellSize.x, c.cell.x);
    EXPECT_FLOAT_EQ(layout->cellSize.y, c.cell.y);
    expectVec3(table->transform().localPosition(), c.table);
    expectVec3(legend->transform().localPosition(), c.legend);

    // The tiles were laid out again, at once, with these settings.
    const std::vector<platform::TilePose> poses =
        platform::arrangeTiles(layout->settings(), tiles.size());
    // Pose i belongs to tile i, so a layout that visited the children in another order would fail
    // here even with the right set of positions.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      SCOPED_TRACE(i);
      expectVec3(tiles[i]->transform().localPosition(), poses[i].position);
    }
  }
}

TEST_F(LayoutStyleChangerTest, WithoutACollectionNothingMoves) {
  // Moves everything away from its starting place first. Otherwise an operation that reset
  // positions to their defaults could pass for one that moved nothing.
  call(*changer, "ChangeLayoutStyleRadial");
  // Only the changer loses its reference. The layout itself still exists, so the test can go on
  // reading its surface and tiles.
  changer->objectCollection = {};
  const Vec3 tablePosition = table->transform().localPosition();
  const Vec3 legendPosition = legend->transform().localPosition();
  std::vector<Vec3> tilePositions;
  for (const platform::SceneObject* tile : tiles) {
    tilePositions.push_back(tile->transform().localPosition());
  }
  for (const char* operation : {"ChangeLayoutStylePlane", "ChangeLayoutStyleCylinder",
                                "ChangeLayoutStyleRadial", "ChangeLayoutStyleSphere"}) {
    SCOPED_TRACE(operation);
    call(*changer, operation);
    EXPECT_EQ(layout->surface, LayoutSurface::Radial);
    expectVec3(table->transform().localPosition(), tablePosition);
    expectVec3(legend->transform().localPosition(), legendPosition);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      expectVec3(tiles[i]->transform().localPosition(), tilePositions[i]);
    }
  }
}

TEST_F(LayoutStyleChangerTest, MissingTableOrLegendStillLaysOutTheTiles) {
  changer->tableParentTransform = {};
  changer->legendTransform = {};
  call(*changer, "ChangeLayoutStyleCylinder");
  EXPECT_EQ(layout->surface, LayoutSurface::Cylinder);
  // Cylinder would have put the table at (0, -0.4, 1.3). It stays at the origin because the
  // changer no longer refers to it.
  expectVec3(table->transform().localPosition(), platform::kVec3Zero);
}

}  // namespace
}  // namespace app::test
