// The pieces an interface quad covers: fills by method, origin and sense, and slices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/render/InterfaceGeometry.h"

namespace platform {
namespace {

// Positive when b lies anticlockwise from a, and zero when the two are parallel.
float cross2(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Accepts both windings: the point is outside only when the three edge signs disagree, so a point
// on an edge counts as inside. The area test is needed because a triangle collapsed to one point
// gives three zeros and would seem to hold the whole plane.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const float d1 = cross2(b - a, p - a);
  const float d2 = cross2(c - b, p - b);
  const float d3 = cross2(a - c, p - c);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive) && std::fabs(cross2(b - a, c - a)) > 1e-9f;
}

// Whether the drawn triangles (0-1-2, 0-2-3 of each piece) cover a point.
bool covers(const QuadPieces& pieces, Vec2 p) {
  // Stops at count, since a QuadPieces is filled several times in some tests and entries past it
  // are not part of the result.
  for (std::size_t i = 0; i < pieces.count; ++i) {
    const auto& at = pieces.pieces[i].at;
    if (inTriangle(p, at[0], at[1], at[2]) || inTriangle(p, at[0], at[2], at[3])) return true;
  }
  return false;
}

// Leaves the uv region and slices at their defaults, so a test sees the effect of the fill alone.
DrawQuadCommand filled(FillMethod method, int origin, bool clockwise, float amount) {
  DrawQuadCommand q;
  q.fill = QuadFill{method, origin, clockwise, amount};
  return q;
}

// Points are in the quad's unit square with y upwards. Both are kept clear of the fill's edge,
// because covers() counts an edge as covered.
struct FillCase {
  std::string name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vec2 shown;
  Vec2 hidden;
};

TEST(InterfaceGeometryTest, FillsShowTheirShareFromTheirOriginInTheirSense) {
  using M = FillMethod;
  // For straight fills origin 0 is left or bottom and 1 is right or top. Radial fills count round
  // the quad: 360 starts at the bottom for 0, the top for 2 and the left for 3. A clockwise
  // quarter from the bottom sweeps towards the left, so it covers (0.3, 0.1) and leaves (0.7, 0.1)
  // bare.
  const FillCase cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.3f, 0.5f}},
      {"horizontal from the right", M::Horizontal, 1, true, 0.25f, {0.9f, 0.5f}, {0.7f, 0.5f}},
      {"vertical from the bottom", M::Vertical, 0, true, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
      {"vertical from the top", M::Vertical, 1, true, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
      {"radial 360 from the bottom, clockwise",
       M::Radial360,
       0,
       true,
       0.25f,
       {0.3f, 0.1f},
       {0.7f, 0.1f}},
      {"radial 360 from the bottom, anticlockwise",
       M::Radial360,
       0,
       false,
       0.25f,
       {0.7f, 0.1f},
       {0.3f, 0.1f}},
      {"radial 360 from the top, half", M::Radial360, 2, true, 0.5f, {0.9f, 0.5f}, {0.1f, 0.5f}},
      {"radial 360 from the left, three quarters",
       M::Radial360,
       3,
       true,
       0.75f,
       {0.9f, 0.1f},
       {0.1f, 0.1f}},
      {"radial 90 around bottom-left, clockwise",
       M::Radial90,
       0,
       true,
       0.5f,
       {0.2f, 0.8f},
       {0.8f, 0.2f}},
      {"radial 90 around bottom-left, anticlockwise",
       M::Radial90,
       0,
       false,
       0.5f,
       {0.8f, 0.2f},
       {0.2f, 0.8f}},
      {"radial 90 around top-right, a little",
       M::Radial90,
       2,
       true,
       0.2f,
       {0.95f, 0.3f},
       {0.3f, 0.95f}},
      {"radial 180 around the bottom, half",
       M::Radial180,
       0,
       true,
       0.5f,
       {0.2f, 0.5f},
       {0.8f, 0.5f}},
      {"radial 180 around the left, half", M::Radial180, 1, true, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
      {"radial 180 around the bottom, most",
       M::Radial180,
       0,
       true,
       0.9f,
       {0.8f, 0.9f},
       {0.95f, 0.05f}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuadPieces pieces;
    quadPieces(filled(c.method, c.origin, c.clockwise, c.amount), pieces);
    EXPECT_TRUE(covers(pieces, c.shown));
    EXPECT_FALSE(covers(pieces, c.hidden));
  }
}

TEST(InterfaceGeometryTest, EmptyFullAndOddAmounts) {
  QuadPieces pieces;
  // NaN fails every ordered comparison, so a plain test for amounts at or below zero would let it
  // through; it has to draw nothing like the others.
  for (const float none : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    quadPieces(filled(FillMethod::Radial360, 0, true, none), pieces);
    EXPECT_EQ(pieces.count, 0u) << none;
  }
  // Amounts of one or more, infinity included, skip the radial cutting and give the whole quad as
  // a single piece.
  for (const float all : {1.0f, 7.0f, std::numeric_limits<float>::infinity()}) {
    quadPieces(filled(FillMethod::Radial360, 0, true, all), pieces);
    ASSERT_EQ(pieces.count, 1u) << "a full quad is one piece";
    EXPECT_TRUE(covers(pieces, {0.01f, 0.99f}));
  }
  // An origin out of range wraps rather than reading past the tables.
  quadPieces(filled(FillMethod::Radial90, 6, true, 0.5f), pieces);
  // A quad has four corners, so origin 6 comes round to 2, the top right.
  EXPECT_EQ(pieces.count, 1u);
}

TEST(InterfaceGeometryTest, TextureCoordinatesFollowThePiecesAcrossTheRegion) {
  DrawQuadCommand q = filled(FillMethod::Horizontal, 0, true, 0.5f);
  // The region is a part of the texture, so the coordinates must be scaled into it and not run
  // from 0 to 1.
  q.uv = Rect{{0.5f, 0.0f}, {1.0f, 0.5f}};
  QuadPieces pieces;
  quadPieces(q, pieces);
  ASSERT_EQ(pieces.count, 1u);
  EXPECT_EQ(pieces.pieces[0].uv[0], Vec2(0.5f, 0.0f));
  // Half the fill ends halfway from 0.5 to 1.0 in x, at 0.75, while y still reaches the region's
  // top at 0.5.
  EXPECT_EQ(pieces.pieces[0].uv[2], Vec2(0.75f, 0.5f));
}

TEST(InterfaceGeometryTest, SlicedQuadsKeepTheirCornersAndDropEmptyParts) {
  DrawQuadCommand q;
  // Borders are given as left, bottom, right, top, in shares of the quad; uvBorder gives the
  // matching shares of the texture.
  q.slice.border = Vec4(0.25f, 0.1f, 0.25f, 0.1f);
  q.slice.uvBorder = Vec4(0.5f, 0.5f, 0.25f, 0.25f);
  QuadPieces pieces;
  quadPieces(q, pieces);
  ASSERT_EQ(pieces.count, 9u);
  // Pieces start at the bottom left and end at the top right. The first ends at the left and
  // bottom borders.
  const QuadPiece& corner = pieces.pieces[0];  // bottom-left
  EXPECT_EQ(corner.at[2], Vec2(0.25f, 0.1f));
  EXPECT_EQ(corner.uv[2], Vec2(0.5f, 0.5f));
  const QuadPiece& top = pieces.pieces[8];  // top-right
  // Right and top borders are measured back from 1, so position is 1 - 0.25 and 1 - 0.1, and uv is
  // 1 - 0.25 both ways.
  EXPECT_EQ(top.at[0], Vec2(0.75f, 0.9f));
  EXPECT_EQ(top.uv[0], Vec2(0.75f, 0.75f));

  q.slice.border = Vec4(0.5f, 0.1f, 0.5f, 0.1f);  // the centre column has no width
  quadPieces(q, pieces);
  // Left and right meet at 0.5, so the three pieces of the middle column fall out and 9 becomes 6.
  EXPECT_EQ(pieces.count, 6u);

  q.slice.border = Vec4(0.75f, 0.1f, 0.5f, 0.1f);  // borders past the sides: drawn whole
  quadPieces(q, pieces);
  // Left and right add up to 1.25, more than the quad's width, so slicing is given up.
  EXPECT_EQ(pieces.count, 1u);
}

}  // namespace
}  // namespace platform
