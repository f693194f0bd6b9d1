// The interface's batches: which elements share a draw, that overlapping elements keep their
// order, clipping, canvases of a world frame, and glyph runs placed from label space.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/InterfaceBatcher.h"
#include "platform/render/Texture2D.h"

namespace platform {
namespace {

// Corners run bottom-left, top-left, top-right, bottom-right, so the first vertex of an upright
// quad is r.min, which quadAt() depends on. With no texture given, the command keeps its default
// texture.
DrawQuadCommand quad(Rect r, const Texture2D* texture = nullptr) {
  DrawQuadCommand q;
  // Ref takes a mutable object, while the tests pass textures by const pointer. The cast is well
  // defined because the fixture's textures are not const objects.
  if (texture != nullptr) q.texture = Ref<Texture2D>(*const_cast<Texture2D*>(texture));
  q.place.corners = {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)};
  return q;
}

// The label rect gives the run its place and the glyph rects are relative to the label's min
// corner. The glyph list must not be empty, because the bounds start from its first entry.
DrawGlyphRunCommand run(Rect label, const Texture2D& atlas, std::vector<GlyphQuad> glyphs) {
  DrawGlyphRunCommand g;
  g.place = quad(label).place;
  g.atlas = Ref<Texture2D>(const_cast<Texture2D&>(atlas));
  g.glyphs = std::move(glyphs);
  // Starting from the first glyph keeps the label's origin out of the bounds. Glyphs (0,4)-(10,20)
  // and (10,4)-(20,20) give (0,4)-(20,20), not a box that begins at zero.
  Rect bounds = g.glyphs.front().rect;
  for (const GlyphQuad& q : g.glyphs) {
    bounds.min = glm::min(bounds.min, q.rect.min);
    bounds.max = glm::max(bounds.max, q.rect.max);
  }
  g.glyphBounds = bounds;
  return g;
}

// The last member is false, so the glyph takes the colour of its run; the white given here would
// count only if it were true.
GlyphQuad glyph(Rect rect) {
  return GlyphQuad{rect, Rect{{0, 0}, {0.5f, 0.5f}}, kColorWhite, false};
}

// The quad index of the first vertex at this canvas position, or -1.
int quadAt(const InterfaceBatcher& b, Vec2 corner) {
  // Looks at the first vertex of each quad and compares floats exactly, so a test must work out
  // the corner with the same sums that built the element.
  const auto v = b.vertices();
  for (std::size_t i = 0; i < v.size(); i += kVerticesPerQuad) {
    if (v[i].canvas == corner) return static_cast<int>(i / kVerticesPerQuad);
  }
  return -1;
}

// The textures differ by address, which is how the tests tell the batches apart. One batcher
// serves several builds in a test, and each build replaces the result of the one before.
class InterfaceBatcherTest : public ::testing::Test {
 protected:
  Texture2D icons{4, 4, "Icons"};
  Texture2D atlas{4, 4, "Atlas"};
  InterfaceBatcher batcher;
};

TEST_F(InterfaceBatcherTest, AMenuOfBackgroundsIconsAndLabelsGoesOutInTwoDraws) {
  std::vector<RenderCommand> commands;
  for (int row = 0; row < 20; ++row) {
    // Rows are 40 apart and 36 high, so neighbours leave a gap of 4. Without it a later background
    // could not be moved ahead of an earlier row's label.
    const float y = 40.0f * static_cast<float>(row);
    commands.push_back(quad(Rect{{0, y}, {300, y + 36}}));             // background
    commands.push_back(quad(Rect{{4, y + 2}, {36, y + 34}}, &icons));  // icon
    commands.push_back(run(Rect{{40, y}, {300, y + 36}}, atlas,        // label
                           {glyph(Rect{{0, 4}, {10, 20}}), glyph(Rect{{10, 4}, {20, 20}})}));
  }
  // Backgrounds have no texture of their own and share the icons' batch, so the glyphs make the
  // second draw. Each row gives one background, one icon and two glyphs, hence 20 times 4 quads.
  batcher.build(commands, true);
  ASSERT_EQ(batcher.batches().size(), 2u);
  EXPECT_EQ(batcher.batches()[0].texture, &icons);
  EXPECT_EQ(batcher.batches()[1].texture, &atlas);
  EXPECT_EQ(batcher.quadCount(), 20u * 4u);
  // Each row's background still comes before its icon, and both before its label.
  for (int row = 0; row < 20; ++row) {
    const float y = 40.0f * static_cast<float>(row);
    const int background = quadAt(batcher, {0, y});
    const int icon = quadAt(batcher, {4, y + 2});
    const int label = quadAt(batcher, {40, y + 4});
    EXPECT_LT(background, icon);
    EXPECT_LT(icon, label);
  }
}

TEST_F(InterfaceBatcherTest, AGridOfCellsStillGoesOutInTwoDraws) {
  // Each label's draw spreads over the whole grid, yet no later icon touches a label.
  std::vector<RenderCommand> commands;
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      const Vec2 at(200.0f * static_cast<float>(column), 100.0f * static_cast<float>(row));
      // Cells are 190 by 90 on a grid of 200 by 100, so none touch. The glyphs of the first two
      // cells together span x 60 to 320, which takes in the second icon at 205 to 235; one box
      // around the whole label batch would therefore split the draws.
      commands.push_back(quad(Rect{at, at + Vec2(190, 90)}));
      commands.push_back(quad(Rect{at + Vec2(5, 30), at + Vec2(35, 60)}, &icons));
      commands.push_back(
          run(Rect{at + Vec2(60, 0), at + Vec2(190, 90)}, atlas, {glyph(Rect{{0, 30}, {60, 60}})}));
    }
  }
  batcher.build(commands, true);
  EXPECT_EQ(batcher.batches().size(), 2u);
}

// The third quad shares the first one's texture but also covers part of the second, from 40 to 75.
// Joining the first batch would put it beneath the second quad, so it needs a third draw.
TEST_F(InterfaceBatcherTest, OverlappingElementsOfOtherTexturesKeepTheirOrder) {
  const std::vector<RenderCommand> commands = {quad(Rect{{0, 0}, {50, 50}}, &icons),
                                               quad(Rect{{25, 25}, {75, 75}}, &atlas),
                                               quad(Rect{{40, 40}, {90, 90}}, &icons)};
  batcher.build(commands, true);
  ASSERT_EQ(batcher.batches().size(), 3u);
  EXPECT_EQ(batcher.batches()[2].texture, &icons);
  // Apart, the last joins the first.
  const std::vector<RenderCommand> apart = {quad(Rect{{0, 0}, {50, 50}}, &icons),
                                            quad(Rect{{60, 0}, {110, 50}}, &atlas),
                                            quad(Rect{{120, 0}, {170, 50}}, &icons)};
  batcher.build(apart, true);
  EXPECT_EQ(batcher.batches().size(), 2u);
}

TEST_F(InterfaceBatcherTest, ClippedElementsCarryTheirClipAndVanishWhenClippedAway) {
  DrawQuadCommand inside = quad(Rect{{0, 0}, {50, 50}});
  inside.place.clipped = true;
  inside.place.clip = Rect{{10, 10}, {40, 40}};
  DrawQuadCommand outside = quad(Rect{{100, 100}, {150, 150}});
  outside.place.clipped = true;
  outside.place.clip = inside.place.clip;
  // The first quad reaches into the clip of 10 to 40 and stays. The second starts at 100, outside
  // it, and gives no vertices.
  batcher.build(std::vector<RenderCommand>{inside, outside}, true);
  ASSERT_EQ(batcher.quadCount(), 1u);
  // The clip is packed as min x, min y, max x, max y.
  EXPECT_EQ(batcher.vertices()[0].clip, Vec4(10, 10, 40, 40));
  batcher.build(std::vector<RenderCommand>{quad(Rect{{0, 0}, {5, 5}})}, true);
  EXPECT_LT(batcher.vertices()[0].clip.x, -1e30f) << "unclipped";
}

TEST_F(InterfaceBatcherTest, WorldCanvasesAreNotReorderedPastEachOther) {
  std::vector<RenderCommand> commands = {quad(Rect{{0, 0}, {1, 1}}, &icons),
                                         quad(Rect{{2, 0}, {3, 1}}, &atlas),
                                         quad(Rect{{4, 0}, {5, 1}}, &icons)};
  // Moves the third canvas 10 along z. In canvas space no quad touches another, so the differing
  // planes are what forbids the merge.
  std::get<DrawQuadCommand>(commands[2]).place.canvasToWorld =
      trs(Vec3(0.0f, 0.0f, 10.0f), quatIdentity(), Vec3(1.0f));
  // False means the canvases stand in the world, where rects from different planes cannot be
  // compared for overlap. The icons quads stay apart and the batches number three.
  batcher.build(commands, false);
  EXPECT_EQ(batcher.batches().size(), 3u);
  // At four vertices a quad, index 8 is the first vertex of the third quad.
  EXPECT_FLOAT_EQ(batcher.vertices()[8].position.z, 10.0f) << "placed in the world";
  batcher.build(commands, true);
  EXPECT_EQ(batcher.batches().size(), 2u) << "the overlay is one plane";
}

TEST_F(InterfaceBatcherTest, GlyphRunsLandFromLabelSpaceOnWholePixelsWhenUpright) {
  DrawGlyphRunCommand g =
      run(Rect{{10.4f, 20.6f}, {110, 60}}, atlas, {glyph(Rect{{2, 3}, {12, 19}})});
  // Red belongs to the run, and the glyph added next carries green with its own-colour flag set,
  // so one build shows both sources of colour.
  g.color = kColorRed;
  g.glyphs.push_back(GlyphQuad{Rect{{12, 3}, {20, 19}}, Rect{}, kColorGreen, true});
  batcher.build(std::vector<RenderCommand>{g}, true);
  ASSERT_EQ(batcher.quadCount(), 2u);
  const auto v = batcher.vertices();
  // The glyph's min (2, 3) is added to the rounded origin (10, 21), which gives (12, 24).
  EXPECT_EQ(v[0].position, Vec3(12.0f, 24.0f, 0.0f)) << "origin rounded to (10, 21)";
  EXPECT_EQ(v[2].uv, Vec2(0.5f, 0.5f));
  // Colours are packed with red in the lowest byte and alpha in the highest, so opaque red is
  // 0xff0000ff and opaque green 0xff00ff00.
  EXPECT_EQ(v[0].color, 0xff0000ffu) << "the run's colour";
  EXPECT_EQ(v[4].color, 0xff00ff00u) << "the glyph's own colour";

  // Turned a quarter: label x runs up the canvas, and nothing is rounded.
  g.right = Vec2(0, 1);
  g.up = Vec2(-1, 0);
  batcher.build(std::vector<RenderCommand>{g}, true);
  // The glyph corner (2, 3) goes 2 along right (0, 1) and 3 along up (-1, 0), so it lands at the
  // unrounded origin plus (-3, 2).
  EXPECT_FLOAT_EQ(batcher.vertices()[0].position.x, 10.4f - 3.0f);
  EXPECT_FLOAT_EQ(batcher.vertices()[0].position.y, 20.6f + 2.0f);
}

TEST_F(InterfaceBatcherTest, RunsWithoutAnAtlasAndEmptyFillsDrawNothing) {
  DrawGlyphRunCommand g = run(Rect{{0, 0}, {10, 10}}, atlas, {glyph(Rect{{0, 0}, {5, 5}})});
  g.atlas.reset();
  DrawQuadCommand none = quad(Rect{{0, 0}, {10, 10}});
  none.fill.amount = 0.0f;
  // The clear command is no element and adds no quad, but the build must still step over it in the
  // list.
  batcher.build(std::vector<RenderCommand>{g, none, ClearTargetCommand{}}, true);
  EXPECT_EQ(batcher.quadCount(), 0u);
  EXPECT_TRUE(batcher.batches().empty());
}

}  // namespace
}  // namespace platform
