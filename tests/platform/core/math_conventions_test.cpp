// Pins the conventions of the math layer with hand-worked cases: handedness and Euler order,
// composition order, look rotations, TRS, camera and projection maths, colour curves and the
// scalar helpers.
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/math/Math.h"

namespace platform {
namespace {

// Default absolute tolerance. Checks on degrees and pixels pass a wider one, because larger floats
// lie further apart.
constexpr float kTol = 1e-5f;
// About 0.7071, the size of both non-zero components of a unit vector halfway between two axes.
const float kHalfSqrt2 = std::sqrt(0.5f);

// Text for traces and failure messages. std::to_string prints six decimals, so a smaller
// difference shows as two equal vectors.
std::string str(Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Compares component by component and prints both whole vectors on a failure, so a swapped axis or
// a wrong sign can be read from one message. EXPECT rather than ASSERT lets all three components
// report.
void expectVecNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol)
      << "actual " << str(actual) << " expected " << str(expected);
  EXPECT_NEAR(actual.y, expected.y, tol)
      << "actual " << str(actual) << " expected " << str(expected);
  EXPECT_NEAR(actual.z, expected.z, tol)
      << "actual " << str(actual) << " expected " << str(expected);
}

// Lets the degenerate cases stop on a NaN or an infinity, the usual result of dividing by a zero
// length, before the quaternion is used any further.
bool isFinite(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// ---------------------------------------------------------------------------------------------
// Rotations

struct RotateCase {
  const char* name;
  // Degrees about x, y and z, in that order: {0, 90, 0} is yaw alone.
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

// The single-axis rows fix the sign of each turn, with +x right, +y up and +z forward. The
// two-axis rows then fix the order: each picks an input that would land elsewhere if the two turns
// were swapped.
TEST(MathEuler, AppliesZThenXThenY) {
  const std::vector<RotateCase> cases = {
      {"yaw 90 turns forward right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {"yaw -90 turns forward left", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {"yaw 180 turns forward back", {0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      {"yaw 45", {0, 45, 0}, {0, 0, 1}, {kHalfSqrt2, 0, kHalfSqrt2}},
      {"pitch 90 turns forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"pitch 90 turns up forward", {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"roll 90 turns right up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {"roll 90 turns up left", {0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
      // x before y: forward pitches down, then yaw leaves down alone. (y first would give right.)
      {"x then y on forward", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      // x leaves right alone, then yaw takes it back. (y first, then x would give up.)
      {"x then y on right", {90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      // z before y: right rolls up, yaw leaves up alone. (y first would give back.)
      {"z then y on right", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      // z before x: right rolls up, pitch takes up forward. (x first would give up.)
      {"z then x on right", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Every row fails at the same source line, so the trace is what tells the rows apart.
    SCOPED_TRACE(c.name);
    expectVecNear(rotate(fromEuler(c.euler), c.input), c.expected);
  }
}

// The product reads from right to left, so roll acts first. The three angles differ and none is a
// quarter turn, so a swapped axis or factor cannot cancel out.
TEST(MathEuler, EqualsYawTimesPitchTimesRoll) {
  const Vec3 e(20, 50, 70);
  const Quat composed =
      angleAxis(50, kVec3Up) * angleAxis(20, kVec3Right) * angleAxis(70, kVec3Forward);
  EXPECT_TRUE(approximately(fromEuler(e), composed));
}

struct CompositionCase {
  const char* name;
  Quat a;
  Quat b;
  Vec3 input;
  Vec3 expected;
};

// Ties the product to nested turns: rotate(a * b, v) equals rotate(a, rotate(b, v)). The first two
// rows use the same two quarter turns in both orders and end at down and at right, so swapping the
// operands is not harmless.
TEST(MathQuaternion, ProductAppliesRightOperandFirst) {
  const Quat yaw90 = angleAxis(90, kVec3Up);
  const Quat pitch90 = angleAxis(90, kVec3Right);
  const std::vector<CompositionCase> cases = {
      // pitch first: forward -> down; yaw keeps down.
      {"yaw * pitch", yaw90, pitch90, {0, 0, 1}, {0, -1, 0}},
      // yaw first: forward -> right; pitch keeps right.
      {"pitch * yaw", pitch90, yaw90, {0, 0, 1}, {1, 0, 0}},
      {"yaw * identity", yaw90, quatIdentity(), {0, 0, 1}, {1, 0, 0}},
      {"yaw * inverse(yaw)", yaw90, inverse(yaw90), {0.3f, -2, 5}, {0.3f, -2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat product = c.a * c.b;
    expectVecNear(rotate(product, c.input), c.expected);
    expectVecNear(rotate(product, c.input), rotate(c.a, rotate(c.b, c.input)));
  }
}

struct AngleAxisCase {
  const char* name;
  float degrees;
  Vec3 axis;
  Vec3 input;
  Vec3 expected;
};

// With the left thumb along the axis, the fingers curl the way of a positive angle, so 90 about up
// takes forward to right. A third of a turn about (1, 1, 1) sends x to y, y to z and z to x. A
// zero axis has no direction to normalise and must give no turn rather than NaN.
TEST(MathQuaternion, AngleAxisTurnsByTheLeftHandRule) {
  const std::vector<AngleAxisCase> cases = {
      {"90 about up", 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"-90 about up", -90, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
      {"90 about right", 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"90 about forward", 90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"180 about up", 180, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}},
      {"axis need not be unit", 90, {0, 5, 0}, {0, 0, 1}, {1, 0, 0}},
      {"90 about down is -90 about up", 90, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
      {"450 wraps to 90", 450, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"120 about the diagonal cycles axes", 120, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {"zero axis is no turn", 90, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectVecNear(rotate(angleAxis(c.degrees, c.axis), c.input), c.expected);
  }
}

struct LookCase {
  const char* name;
  Vec3 forward;
  Vec3 up;
  Vec3 expectedForward;  // image of +z
  Vec3 expectedUp;       // image of +y
  Vec3 expectedRight;    // image of +x
};

// Forward is met exactly, while up only settles the roll and is bent until it stands at right
// angles to forward: up (0, 3, 3) with forward +z loses its z part and becomes (0, 1, 0). The
// right axis then follows as up cross forward, which for the identity row is (0, 1, 0) x (0, 0, 1)
// = (1, 0, 0).
TEST(MathQuaternion, LookRotationMapsForwardAndKeepsUpClose) {
  const std::vector<LookCase> cases = {
      {"identity", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {"face right", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"face back, unnormalised", {0, 0, -5}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {"diagonal",
       {1, 0, 1},
       {0, 1, 0},
       {kHalfSqrt2, 0, kHalfSqrt2},
       {0, 1, 0},
       {kHalfSqrt2, 0, -kHalfSqrt2}},
      {"rolled: up is right", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
      {"slanted up is straightened", {0, 0, 1}, {0, 3, 3}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {"looking down 45",
       {0, -1, 1},
       {0, 1, 0},
       {0, -kHalfSqrt2, kHalfSqrt2},
       {0, kHalfSqrt2, kHalfSqrt2},
       {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat q = lookRotation(c.forward, c.up);
    expectVecNear(rotate(q, kVec3Forward), c.expectedForward);
    expectVecNear(rotate(q, kVec3Up), c.expectedUp);
    expectVecNear(rotate(q, kVec3Right), c.expectedRight);
  }
}

// When up is zero or parallel to forward, their cross product is zero and gives no right axis;
// normalising it would spread NaN. The rows ask for a finite unit quaternion that still maps
// forward correctly. Roll is left unchecked, since the input does not determine it.
TEST(MathQuaternion, LookRotationDegenerateInputsStayFinite) {
  struct Case {
    const char* name;
    Vec3 forward;
    Vec3 up;
    Vec3 expectedForward;
  };
  const std::vector<Case> cases = {
      {"forward along up", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
      {"forward along down", {0, -2, 0}, {0, 1, 0}, {0, -1, 0}},
      {"forward against forward up", {0, 0, -1}, {0, 0, 1}, {0, 0, -1}},
      {"zero up", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat q = lookRotation(c.forward, c.up);
    // ASSERT ends the whole test here, as length and direction checks on a NaN would only add
    // further failures.
    ASSERT_TRUE(isFinite(q));
    EXPECT_NEAR(glm::length(q), 1.0f, kTol);
    expectVecNear(rotate(q, kVec3Forward), c.expectedForward);
  }
  // Without a forward direction there is nothing to aim at, so identity is the agreed result,
  // whether up is passed or left to its default.
  EXPECT_TRUE(approximately(lookRotation(kVec3Zero, kVec3Up), quatIdentity()));
  EXPECT_TRUE(approximately(lookRotation(kVec3Zero), quatIdentity()));
}

// Hitting the target direction is not enough, because a rotation could also spin about it; the
// expected angle rules that out and demands the shortest turn. For opposite directions any axis at
// right angles to them gives a valid half turn, so the test fixes the result and the 180 degrees
// but not the axis.
TEST(MathQuaternion, FromToRotationMapsOneDirectionOntoTheOther) {
  struct Case {
    const char* name;
    Vec3 from;
    Vec3 to;
    Vec3 expectedTo;
    float expectedDegrees;
  };
  const std::vector<Case> cases = {
      {"quarter turn", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, 90},
      {"lengths ignored", {0, 3, 0}, {0, 0, 0.5f}, {0, 0, 1}, 90},
      {"same direction", {0, 1, 0}, {0, 2, 0}, {0, 1, 0}, 0},
      {"opposite", {0, 0, 1}, {0, 0, -1}, {0, 0, -1}, 180},
      {"opposite along up", {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat q = fromToRotation(c.from, c.to);
    ASSERT_TRUE(isFinite(q));
    expectVecNear(rotate(q, normalizeSafe(c.from)), c.expectedTo);
    EXPECT_NEAR(angleBetween(quatIdentity(), q), c.expectedDegrees, 1e-3f);
  }
  // A zero vector names no direction, so no turn is made.
  EXPECT_TRUE(approximately(fromToRotation(kVec3Zero, kVec3Up), quatIdentity()));
}

// Angles come back in the range 0 to 360, so -30 returns as 330 and 400 as 40. Each rotation also
// has a second triple, (180 - x, y + 180, z + 180). The pitches here all lie within 90 degrees of
// level, where toEuler is expected to return the triple that was put in.
TEST(MathQuaternion, ToEulerInvertsFromEuler) {
  struct Case {
    Vec3 input;
    Vec3 expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},           {{30, 45, 60}, {30, 45, 60}},
      {{10, 200, 300}, {10, 200, 300}}, {{350, 10, 5}, {350, 10, 5}},
      {{300, 120, 45}, {300, 120, 45}}, {{0, 90, 0}, {0, 90, 0}},
      {{0, 0, 270}, {0, 0, 270}},       {{-30, -45, -60}, {330, 315, 300}},
      {{0, 400, 0}, {0, 40, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(str(c.input));
    const Vec3 e = toEuler(fromEuler(c.input));
    // Between 256 and 512 neighbouring floats are about 3e-5 apart, so kTol would demand exact
    // equality for angles such as 300.
    expectVecNear(e, c.expected, 1e-3f);
  }
  // Hand-built rotations, not via fromEuler.
  expectVecNear(toEuler(angleAxis(90, kVec3Up)), {0, 90, 0}, 1e-3f);
  // Pitch 270 is a gimbal-lock pitch, where yaw and roll cannot be told apart; with no other turn
  // in the input, both are expected as 0.
  expectVecNear(toEuler(angleAxis(-90, kVec3Right)), {270, 0, 0}, 1e-3f);
}

// At pitch 90 or 270, yaw and roll turn about the same line, so many triples describe one
// rotation: (90, 30, 40) equals (90, 350, 0), because at pitch 90 only yaw minus roll counts. The
// test therefore rebuilds the rotation from the returned angles instead of comparing the angles
// themselves.
TEST(MathQuaternion, ToEulerAtGimbalLockStillReproducesTheRotation) {
  const std::vector<Vec3> cases = {{90, 30, 0}, {90, 30, 40}, {270, 10, 80}, {-90, 0, 0}};
  for (const auto& input : cases) {
    SCOPED_TRACE(str(input));
    const Quat q = fromEuler(input);
    const Vec3 e = toEuler(q);
    for (int i = 0; i < 3; ++i) {
      // The range is half open: a full turn has to come back as 0, not as 360.
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // The sine of the pitch is nearly flat around 90 degrees: an error of 1e-7 in it moves the
    // angle by about 0.026 degrees. That is why the tolerance is wider here.
    EXPECT_TRUE(approximately(fromEuler(e), q, 1e-2f)) << "euler " << str(e);
  }
}

// The angle is that of the shortest turn, from 0 to 180: yaw 10 and yaw 350 lie 20 apart, not 340.
// A quaternion and its negation are the same rotation, so the angle between them is 0.
TEST(MathQuaternion, AngleBetweenAndSlerp) {
  const Quat yaw90 = angleAxis(90, kVec3Up);
  EXPECT_NEAR(angleBetween(quatIdentity(), yaw90), 90.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(angleAxis(10, kVec3Up), angleAxis(350, kVec3Up)), 20.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(yaw90, -yaw90), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(quatIdentity(), angleAxis(180, kVec3Right)), 180.0f, 1e-3f);

  struct Case {
    float t;
    Quat expected;
  };
  // slerp holds t to the range 0 to 1, so 2 gives the end and -1 the start. slerpUnclamped,
  // checked at the end, carries on past the end: t = 2 doubles the 90 degree turn to 180.
  const std::vector<Case> cases = {
      {0.5f, angleAxis(45, kVec3Up)}, {0.0f, quatIdentity()}, {1.0f, yaw90}, {2.0f, yaw90},
      {-1.0f, quatIdentity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_TRUE(approximately(slerp(quatIdentity(), yaw90, c.t), c.expected));
  }
  // -q is the same rotation; the short way from identity is still 45 degrees of yaw.
  EXPECT_TRUE(approximately(slerp(quatIdentity(), -yaw90, 0.5f), angleAxis(45, kVec3Up)));
  EXPECT_TRUE(approximately(slerpUnclamped(quatIdentity(), yaw90, 2.0f), angleAxis(180, kVec3Up)));
}

// Scale stretches the columns of the matrix, here to lengths such as 2, 3 and 0.5, and has to be
// divided out before a rotation can be read. The half turn is a case of its own: its 3x3 trace is
// -1 and its w is 0, so a conversion that divides by w would fail on it. The translation must have
// no effect.
TEST(MathQuaternion, FromMatrixIgnoresScale) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 scale;
  };
  const std::vector<Case> cases = {
      {"uniform", angleAxis(90, kVec3Up), {2, 2, 2}},
      {"uneven", fromEuler({30, 45, 60}), {2, 3, 0.5f}},
      {"half turn", angleAxis(180, kVec3Up), {1, 1, 1}},
      {"tiny", fromEuler({10, 200, 300}), {0.01f, 0.02f, 0.03f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat q = fromMatrix(trs({4, 5, 6}, c.rotation, c.scale));
    EXPECT_TRUE(approximately(q, c.rotation)) << angleBetween(q, c.rotation);
  }
}

// ---------------------------------------------------------------------------------------------
// Matrices

TEST(MathMatrix, TrsScalesThenRotatesThenTranslates) {
  // S = (2, 1, 1), R = yaw 90 (right -> back, forward -> right), T = (1, 2, 3).
  const Mat4 m = trs({1, 2, 3}, angleAxis(90, kVec3Up), {2, 1, 1});
  struct Case {
    Vec3 point;
    Vec3 expected;
    Vec3 expectedVector;  // same input taken as a direction
  };
  // For the point (1, 0, 0), scale gives (2, 0, 0), yaw gives (0, 0, -2) and translation gives (1,
  // 2, 1). Rotating before scaling would miss the factor 2 and end at (1, 2, 2).
  const std::vector<Case> cases = {
      {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
      {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}},
      {{0, 1, 0}, {1, 3, 3}, {0, 1, 0}},
      {{0, 0, 1}, {2, 2, 3}, {1, 0, 0}},
  };
  const Mat4 inv = inverse(m);
  for (const auto& c : cases) {
    SCOPED_TRACE(str(c.point));
    expectVecNear(multiplyPoint(m, c.point), c.expected);
    // The bottom row of a TRS matrix is (0, 0, 0, 1), so w stays 1 and the shorter point transform
    // must agree with the full one.
    expectVecNear(multiplyPoint3x4(m, c.point), c.expected);
    expectVecNear(multiplyVector(m, c.point), c.expectedVector);
    expectVecNear(multiplyPoint(inv, c.expected), c.point);
  }
}

// The first index picks a column and the second a row. After the transpose each part of the
// translation therefore sits at the end of one of the first three columns. Exact comparison works
// because the entries are small whole numbers.
TEST(MathMatrix, ColumnMajorLayoutAndTranspose) {
  const Mat4 m = trs({7, 8, 9}, quatIdentity(), kVec3One);
  // Translation lives in the fourth column.
  EXPECT_EQ(m[3], Vec4(7, 8, 9, 1));
  const Mat4 t = transpose(m);
  EXPECT_EQ(t[0], Vec4(1, 0, 0, 7));
  EXPECT_EQ(t[1], Vec4(0, 1, 0, 8));
  EXPECT_EQ(t[2], Vec4(0, 0, 1, 9));
  EXPECT_EQ(t[3], Vec4(0, 0, 0, 1));
}

TEST(MathMatrix, PointAndVectorTransformsDifferOnProjectiveMatrices) {
  // Bottom row (0, 0, 1, 0): w becomes the input z.
  Mat4 m(1.0f);
  // Written as [column][row], so this is the z entry of the bottom row. Together with the zero on
  // the next line it makes w equal to z, which is 2 for the point below.
  m[2][3] = 1.0f;
  m[3][3] = 0.0f;
  m[3][0] = 6.0f;  // translation in x
  const Vec3 p(2, 4, 2);
  expectVecNear(multiplyPoint(m, p), {4, 2, 1});     // (8, 4, 2) / 2
  expectVecNear(multiplyPoint3x4(m, p), {8, 4, 2});  // bottom row ignored
  expectVecNear(multiplyVector(m, p), {2, 4, 2});    // no translation, no divide
}

// Camera with 90 degree vertical field of view on a 200 x 100 screen (aspect 2), near 1,
// far 100. With f = 1 / tan(45) = 1: clip x = 0.5 x, clip y = y, w = -z (camera space).
constexpr float kWidth = 200;
constexpr float kHeight = 100;
// The worked numbers in the screen, ray and oblique tests all rest on this projection; changing
// its angle, aspect or planes invalidates them.
Mat4 testProjection() {
  return perspective(90, kWidth / kHeight, 1, 100);
}

// With near n = 1 and far f = 100 the depth entries are -(f + n) / (f - n) = -101 / 99 and -2fn /
// (f - n) = -200 / 99. At z = -1 that gives (101 - 200) / 99 = -1 with w = 1, so the near plane
// maps to -1 and the far plane to +1.
TEST(MathMatrix, PerspectiveIsOpenGlStyle) {
  const Mat4 p = testProjection();
  EXPECT_NEAR(p[0][0], 0.5f, kTol);
  EXPECT_NEAR(p[1][1], 1.0f, kTol);
  EXPECT_NEAR(p[2][2], -101.0f / 99.0f, kTol);
  EXPECT_NEAR(p[3][2], -200.0f / 99.0f, kTol);
  EXPECT_NEAR(p[2][3], -1.0f, kTol);
  EXPECT_NEAR(p[3][3], 0.0f, kTol);
  EXPECT_NEAR(multiplyPoint(p, {0, 0, -1}).z, -1.0f, kTol);
  EXPECT_NEAR(multiplyPoint(p, {0, 0, -100}).z, 1.0f, kTol);
}

// World forward is +z but the camera looks along its own -z. The matrix subtracts the position,
// undoes the rotation and then negates z. For the last row, (6, 1, 0) - (5, 0, 0) = (1, 1, 0);
// undoing yaw 90 gives (0, 1, 1), and the flip gives (0, 1, -1).
TEST(MathMatrix, WorldToCameraFlipsZAndUndoesThePose) {
  struct Case {
    const char* name;
    Vec3 camPos;
    Quat camRot;
    Vec3 world;
    Vec3 expectedCamera;
  };
  const Quat yaw90 = angleAxis(90, kVec3Up);
  const std::vector<Case> cases = {
      {"ahead is -z", {0, 0, 0}, quatIdentity(), {0, 0, 3}, {0, 0, -3}},
      {"right stays +x", {0, 0, 0}, quatIdentity(), {2, 0, 0}, {2, 0, 0}},
      {"offset camera", {1, 2, 3}, quatIdentity(), {1, 2, 4}, {0, 0, -1}},
      {"turned camera sees +x ahead", {0, 0, 0}, yaw90, {1, 0, 0}, {0, 0, -1}},
      {"turned camera has -z on its right", {0, 0, 0}, yaw90, {0, 0, -1}, {1, 0, 0}},
      {"turned and moved", {5, 0, 0}, yaw90, {6, 1, 0}, {0, 1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectVecNear(multiplyPoint(worldToCameraMatrix(c.camPos, c.camRot), c.world),
                  c.expectedCamera);
  }
}

// For the point (10, 0, 10), clip x is 0.5 * 10 = 5 and w is 10, so x is 0.5 after the divide and
// lands on pixel (0.5 + 1) / 2 * 200 = 150.
TEST(MathMatrix, WorldToScreenPoint) {
  struct Case {
    const char* name;
    Vec3 camPos;
    Quat camRot;
    Vec3 world;
    // Pixels counted from the lower left corner, then the distance ahead of the camera in world
    // units. That third value is negative behind the camera, which is the only sign of it: x and y
    // still look like a normal pixel.
    Vec3 expected;
  };
  const Quat yaw90 = angleAxis(90, kVec3Up);
  const std::vector<Case> cases = {
      {"centre", {0, 0, 0}, quatIdentity(), {0, 0, 10}, {100, 50, 10}},
      {"right half way", {0, 0, 0}, quatIdentity(), {10, 0, 10}, {150, 50, 10}},
      {"up half way", {0, 0, 0}, quatIdentity(), {0, 5, 10}, {100, 75, 10}},
      {"lower left", {0, 0, 0}, quatIdentity(), {-20, -10, 20}, {50, 25, 20}},
      {"right edge", {0, 0, 0}, quatIdentity(), {20, 0, 10}, {200, 50, 10}},
      {"camera moved back", {0, 0, -10}, quatIdentity(), {0, 0, 0}, {100, 50, 10}},
      {"turned camera, centre", {0, 0, 0}, yaw90, {10, 0, 0}, {100, 50, 10}},
      {"turned camera, its right", {0, 0, 0}, yaw90, {10, 0, -10}, {150, 50, 10}},
      {"behind the camera", {0, 0, 0}, quatIdentity(), {0, 0, -5}, {100, 50, -5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 s = worldToScreenPoint(worldToCameraMatrix(c.camPos, c.camRot), testProjection(),
                                      kWidth, kHeight, c.world);
    expectVecNear(s, c.expected, 1e-3f);
  }
  // At the camera itself w is 0, and a plain divide would give NaN or infinity. The pixel has to
  // be finite, but no particular value is asked for.
  const Vec3 atCamera = worldToScreenPoint(worldToCameraMatrix(kVec3Zero, quatIdentity()),
                                           testProjection(), kWidth, kHeight, kVec3Zero);
  EXPECT_TRUE(std::isfinite(atCamera.x) && std::isfinite(atCamera.y));
}

// The origin is where the line of sight meets the near plane, not the camera position. At distance
// 1 the near plane is 2 wide to each side and 1 high. Pixel (150, 50) lies halfway to the right
// edge, so its ray starts at (1, 0, 1) and runs along (1, 0, 1), normalised.
TEST(MathMatrix, ScreenPointToRayStartsOnNearPlane) {
  struct Case {
    const char* name;
    Vec3 camPos;
    Quat camRot;
    // Pixels from the lower left corner, so y = 100 is the top edge.
    Vec2 screen;
    Vec3 origin;
    Vec3 direction;
  };
  const std::vector<Case> cases = {
      {"centre", {0, 0, 0}, quatIdentity(), {100, 50}, {0, 0, 1}, {0, 0, 1}},
      {"right half way",
       {0, 0, 0},
       quatIdentity(),
       {150, 50},
       {1, 0, 1},
       {kHalfSqrt2, 0, kHalfSqrt2}},
      {"top edge", {0, 0, 0}, quatIdentity(), {100, 100}, {0, 1, 1}, {0, kHalfSqrt2, kHalfSqrt2}},
      {"turned and moved", {5, 0, 0}, angleAxis(90, kVec3Up), {100, 50}, {6, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ray ray =
        screenPointToRay(c.camPos, c.camRot, testProjection(), kWidth, kHeight, c.screen);
    expectVecNear(ray.origin, c.origin, 1e-4f);
    expectVecNear(ray.direction, c.direction, 1e-4f);
  }
}

// Round trip through both functions with a camera that is moved, pitched and turned, so errors
// that cancel along the axes show up. Only the pixel goes back in; the depth in s.z is dropped.
TEST(MathMatrix, ScreenPointToRayPassesThroughTheProjectedPoint) {
  const Vec3 camPos(1, 2, -3);
  const Quat camRot = fromEuler({10, 30, 0});
  const Vec3 world(4, 1, 12);
  const Vec3 s = worldToScreenPoint(worldToCameraMatrix(camPos, camRot), testProjection(), kWidth,
                                    kHeight, world);
  const Ray ray = screenPointToRay(camPos, camRot, testProjection(), kWidth, kHeight, {s.x, s.y});
  const Vec3 toWorld = world - ray.origin;
  // The ray origin is shared, so equal directions mean that the point lies on the ray and ahead of
  // it, whatever its distance.
  expectVecNear(glm::normalize(toWorld), ray.direction, 1e-4f);
}

// Clip space of an oblique projection: the depth row changes, x, y and w do not.
Vec4 clipOf(const Mat4& proj, Vec3 cameraPoint) {
  return proj * Vec4(cameraPoint, 1.0f);
}
// Depth after the perspective divide: -1 is the near limit, +1 the far limit, and points outside
// are clipped. With this projection w is -z, so a point with camera-space z = 0 must not be
// passed.
float ndcZ(const Mat4& proj, Vec3 cameraPoint) {
  const Vec4 c = clipOf(proj, cameraPoint);
  return c.z / c.w;
}

TEST(MathMatrix, ObliqueProjectionWithPlaneParallelToNearMovesNearOnly) {
  // Plane z = -5 facing away from the camera. Worked by hand: the far-centre corner is kept, and
  // the depth row becomes that of a projection with near 5 and far 100:
  // m22 = -(105 / 95) = -21 / 19, m32 = -(2 * 100 * 5) / 95 = -200 / 19.
  const Mat4 oblique = obliqueProjection(testProjection(), {0, 0, -1, -5});
  // These are the x and y entries of the depth row. At zero, depth does not depend on the position
  // across the view, so the off-centre points below still give -1 and 1.
  EXPECT_NEAR(oblique[0][2], 0.0f, kTol);
  EXPECT_NEAR(oblique[1][2], 0.0f, kTol);
  EXPECT_NEAR(oblique[2][2], -21.0f / 19.0f, kTol);
  EXPECT_NEAR(oblique[3][2], -200.0f / 19.0f, 1e-4f);
  EXPECT_NEAR(ndcZ(oblique, {3, -2, -5}), -1.0f, kTol);
  EXPECT_NEAR(ndcZ(oblique, {-50, 20, -100}), 1.0f, kTol);
}

TEST(MathMatrix, ObliqueProjectionWithTiltedPlane) {
  // Plane 0.6 x - 0.8 z - 4 = 0: through (0, 0, -5) and (2, 0, -3.5), camera on its negative
  // side. Lengyel's corner is the far plane's right edge (sign of n.x = +1, n.y = 0): clip
  // (1, 0, 1, 1), i.e. camera point (200, 0, -100).
  const Vec4 plane(0.6f, 0.0f, -0.8f, -4.0f);
  const Mat4 proj = testProjection();
  // With x, y and w kept, depth after the divide has the form k * (plane . p) / w - 1, which is -1
  // on the plane for any k. The kept corner fixes k: there plane . p = 120 + 80 - 4 = 196 and w =
  // 100, so k = 200 / 196 gives exactly 1.
  const Mat4 oblique = obliqueProjection(proj, plane);

  struct Case {
    const char* name;
    Vec3 point;
    float expectedNdcZ;
  };
  // The plane has no y part, so the raised points keep the depth of the ones they were raised
  // from. For (2, 0, -3.5) the plane gives 1.2 + 2.8 - 4 = 0.
  const std::vector<Case> onPlanes = {
      {"on plane, centre", {0, 0, -5}, -1},
      {"on plane, right", {2, 0, -3.5f}, -1},
      {"on plane, raised", {0, 3, -5}, -1},
      {"kept far corner", {200, 0, -100}, 1},
      {"kept far corner, raised", {200, 50, -100}, 1},
  };
  for (const auto& c : onPlanes) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ndcZ(oblique, c.point), c.expectedNdcZ, 1e-4f);
  }

  // Between camera and plane: clipped away. Beyond it: inside the depth range.
  EXPECT_LT(ndcZ(oblique, {0, 0, -3}), -1.0f);
  // Here the plane gives 40 - 4 = 36 and w is 50, so the depth is 200 / 196 * 36 / 50 - 1, about
  // -0.27.
  const float beyond = ndcZ(oblique, {0, 0, -50});
  EXPECT_GT(beyond, -1.0f);
  EXPECT_LT(beyond, 1.0f);

  // Field of view kept: x, y and w of clip space are those of the original projection.
  for (const Vec3 p : {Vec3(3, -2, -7), Vec3(-40, 10, -60), Vec3(0.5f, 0.25f, -1.5f)}) {
    SCOPED_TRACE(str(p));
    const Vec4 a = clipOf(proj, p);
    const Vec4 b = clipOf(oblique, p);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.w, b.w);
  }
}

TEST(MathMatrix, ObliqueProjectionFromAWorldPlane) {
  // Camera at (0, 0, -10) looking +z; world plane z = 0 facing +z. In camera space
  // (x, y, -(z + 10)) the plane reads -z_c - 10 = 0, i.e. (0, 0, -1, -10).
  const Mat4 view = worldToCameraMatrix({0, 0, -10}, quatIdentity());
  // A plane must keep its signed distance to each point when both are moved. World point (0, 0, 3)
  // is 3 in front of the plane; in camera space it is (0, 0, -13), and 13 - 10 is 3 again.
  const Vec4 plane = transformPlane(view, {0, 0, 1, 0});
  EXPECT_NEAR(plane.x, 0.0f, kTol);
  EXPECT_NEAR(plane.y, 0.0f, kTol);
  EXPECT_NEAR(plane.z, -1.0f, kTol);
  EXPECT_NEAR(plane.w, -10.0f, kTol);
  const Mat4 oblique = obliqueProjection(testProjection(), plane);
  EXPECT_NEAR(ndcZ(oblique, multiplyPoint(view, {1, 2, 0})), -1.0f, kTol);
  EXPECT_LT(ndcZ(oblique, multiplyPoint(view, {0, 0, -1})), -1.0f);  // before the opening
}

// The camera is the origin of camera space, so the plane's value there is simply its w. It has to
// be negative for the plane to lie ahead and face away; with 0 or 5 the projection comes back
// unchanged.
TEST(MathMatrix, ObliqueProjectionRejectsPlanesNotAheadOfTheCamera) {
  const Mat4 proj = testProjection();
  const std::vector<Vec4> planes = {
      {0, 0, -1, 0},  // through the camera
      {0, 0, 1, 5},   // camera on the positive side
  };
  for (const Vec4& plane : planes) {
    SCOPED_TRACE(plane.w);
    EXPECT_EQ(obliqueProjection(proj, plane), proj);
  }
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST(MathColor, GammaToLinearFollowsTheSrgbCurve) {
  struct Case {
    float gamma;
    float linear;
  };
  // The rows cover both branches of the curve, the joint between them and the fixed points 0 and
  // 1. Each row is read in both directions, so the two functions must also undo each other.
  const std::vector<Case> cases = {
      {0.0f, 0.0f},
      {0.04045f, 0.0031308f},  // end of the linear toe: 0.04045 / 12.92
      {0.5f, 0.214041f},       // (0.555 / 1.055) ^ 2.4
      {1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gamma);
    EXPECT_NEAR(gammaToLinear(c.gamma), c.linear, 1e-6f);
    EXPECT_NEAR(linearToGamma(c.linear), c.gamma, 1e-5f);
  }
}

// Alpha is a blend factor, not a light intensity, so it stays off the curve; the exact comparison
// on 0.3 would catch even a round trip through it.
TEST(MathColor, LinearConvertsChannelsButNotAlpha) {
  const Color c = linear(Color{0.5f, 1.0f, 0.0f, 0.3f});
  EXPECT_NEAR(c.r, 0.214041f, 1e-6f);
  EXPECT_NEAR(c.g, 1.0f, 1e-6f);
  EXPECT_NEAR(c.b, 0.0f, 1e-6f);
  EXPECT_EQ(c.a, 0.3f);
  // Three channels make an opaque colour, and toVec4 copies the values without any gamma
  // conversion.
  EXPECT_EQ(toVec4(Color{0.1f, 0.2f, 0.3f}), Vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Scalars

TEST(MathScalar, LerpClampsItsFraction) {
  struct Case {
    float a, b, t;
    float clamped;
    float unclamped;
  };
  // Falling ranges work too: from 10 to 0, a quarter of the way is 10 - 2.5 = 7.5. Outside 0 to 1
  // the two functions part: t = 2 on 0 to 10 gives 10 clamped and 20 unclamped.
  const std::vector<Case> cases = {
      {0, 10, 0.5f, 5, 5},        {0, 10, -1, 0, -10},  {0, 10, 2, 10, 20},
      {10, 0, 0.25f, 7.5f, 7.5f}, {-4, 4, 0.75f, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.clamped);
    EXPECT_FLOAT_EQ(lerpUnclamped(c.a, c.b, c.t), c.unclamped);
    // The values in the table are exact in binary, so widening them to double adds no error of its
    // own.
    EXPECT_DOUBLE_EQ(lerp(double{c.a}, double{c.b}, double{c.t}), double{c.clamped});
  }
  // An overshooting fraction lands exactly on b, not merely near it.
  EXPECT_EQ(lerp(0.1f, 0.7f, 1.5f), 0.7f);

  expectVecNear(lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.5f), {1, 2, 3});
  expectVecNear(lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 3.0f), {2, 4, 6});
  expectVecNear(lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), -3.0f), {0, 0, 0});
  EXPECT_EQ(lerp(Vec2(1, 1), Vec2(3, 5), 2.0f), Vec2(3, 5));
  EXPECT_EQ(lerp(Vec4(0), Vec4(4), 0.25f), Vec4(1));

  EXPECT_EQ(lerp(kColorBlack, kColorWhite, 2.0f), kColorWhite);
  EXPECT_EQ(lerp(kColorBlack, kColorWhite, -1.0f), kColorBlack);
  // Alpha is blended like the other channels and colour is not multiplied by it: halfway from
  // clear to red is half red at half alpha.
  EXPECT_EQ(lerp(kColorClear, kColorRed, 0.5f), (Color{0.5f, 0.0f, 0.0f, 0.5f}));
}

// The result is the clamped fraction of the way from a to b, and it also counts from a when the
// range falls: (12.5 - 20) / (10 - 20) = 0.75. An empty range would divide by zero, so it is
// defined as 0.
TEST(MathScalar, InverseLerpAndClamp01) {
  struct Case {
    float a, b, v, expected;
  };
  const std::vector<Case> cases = {
      {10, 20, 15, 0.5f},     {10, 20, 25, 1}, {10, 20, 5, 0},
      {20, 10, 12.5f, 0.75f}, {10, 10, 10, 0},  // empty range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.v), c.expected);
  }
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(clamp01(1.5), 1.0);
}

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. This must not depend on the
// rounding mode, which functions such as std::nearbyint obey: under FE_UPWARD that one would turn
// 2.5 into 3.
TEST(MathScalar, RoundHalfToEvenInEveryRoundingMode) {
  struct Case {
    double input;
    double expected;
  };
  // 0.49999999999999994 is the largest double below one half; adding 0.5 and taking the floor
  // would wrongly give 1, because the sum rounds up. 4503599627370497 is 2^52 + 1, a size at which
  // doubles have no fraction left, so it must come back unchanged.
  const std::vector<Case> cases = {
      {0.5, 0.0},
      {1.5, 2.0},
      {2.5, 2.0},
      {3.5, 4.0},
      {-0.5, -0.0},
      {-1.5, -2.0},
      {-2.5, -2.0},
      {2.4999, 2.0},
      {2.5001, 3.0},
      {-0.4, -0.0},
      {0.49999999999999994, 0.0},
      {7.0, 7.0},
      {4503599627370497.0, 4503599627370497.0},
  };
  // The rounding mode outlives the function that sets it. Unless it is put back after the loop,
  // later tests on this thread would calculate with FE_TOWARDZERO, the last mode set.
  const int savedMode = std::fegetround();
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " input " << c.input);
      const double r = roundHalfToEven(c.input);
      EXPECT_EQ(r, c.expected);
      // Negative and positive zero compare equal, so the sign needs its own check: -0.5 and -0.4
      // must give -0.0.
      EXPECT_EQ(std::signbit(r), std::signbit(c.expected));
    }
  }
  std::fesetround(savedMode);
  EXPECT_TRUE(std::isinf(roundHalfToEven(INFINITY)));
  EXPECT_TRUE(std::isnan(roundHalfToEven(NAN)));
}

TEST(MathScalar, RepeatPingPongAndDeltaAngle) {
  struct Case {
    const char* name;
    float (*fn)(float, float);
    // Value and length for repeat and pingPong, but start and target angle for deltaAngle.
    float a, b, expected;
  };
  // repeat stays in the range from 0 up to but not including the length, so -10 over 360 gives
  // 350, where fmod would keep -10. For -1e-8, adding 360 rounds to 360 itself in float, which is
  // out of range, so 0 is expected. pingPong repeats after twice the length: 2.25 is 0.25 into the
  // second rise. deltaAngle folds into -180 to 180 and keeps an exact half turn positive.
  const std::vector<Case> cases = {
      {"repeat past one turn", repeat, 370, 360, 10},
      {"repeat negative", repeat, -10, 360, 350},
      {"repeat whole turns", repeat, 720, 360, 0},
      {"repeat fraction", repeat, 2.5f, 1, 0.5f},
      {"repeat tiny negative stays below length", repeat, -1e-8f, 360, 0},
      {"repeat empty length", repeat, 5, 0, 0},
      {"pingPong rising", pingPong, 0.5f, 1, 0.5f},
      {"pingPong falling", pingPong, 1.5f, 1, 0.5f},
      {"pingPong second rise", pingPong, 2.25f, 1, 0.25f},
      {"pingPong at the top", pingPong, 3, 1, 1},
      {"delta simple", deltaAngle, 10, 30, 20},
      {"delta across zero", deltaAngle, 350, 10, 20},
      {"delta backwards across zero", deltaAngle, 10, 350, -20},
      {"delta half turn", deltaAngle, 0, 180, 180},
      {"delta just past half", deltaAngle, 0, 190, -170},
      {"delta whole turns", deltaAngle, 720, 0, 0},
      {"delta negative start", deltaAngle, -30, 30, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.fn(c.a, c.b), c.expected, 1e-4f);
  }
}

// The third argument is the largest step. For vectors it is a length along the line, not a step
// per component: (0, 3, 4) is 5 long, so a step of 2.5 goes exactly halfway.
TEST(MathScalar, MoveTowardsAndApproximately) {
  EXPECT_EQ(moveTowards(0, 10, 3), 3);
  EXPECT_EQ(moveTowards(10, 0, 3), 7);
  EXPECT_EQ(moveTowards(0, 10, 20), 10);  // no overshoot
  expectVecNear(moveTowards(Vec3(0, 0, 0), Vec3(0, 3, 4), 2.5f), {0, 1.5f, 2});
  expectVecNear(moveTowards(Vec3(0, 0, 0), Vec3(0, 3, 4), 9), {0, 3, 4});

  EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
  // A difference of one part in a thousand is too much, while one part in a million passes at 1e6
  // below.
  EXPECT_FALSE(approximately(1.0f, 1.001f));
  EXPECT_TRUE(approximately(1e6f, 1e6f + 1.0f));  // relative for large values
  EXPECT_TRUE(approximately(0.0f, 1e-7f));        // absolute near zero
  EXPECT_FALSE(approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.1f)));
}

TEST(MathVector, NormalizeSafeLeavesZeroAlone) {
  expectVecNear(normalizeSafe(Vec3(3, 0, 4)), {0.6f, 0, 0.8f});
  EXPECT_EQ(normalizeSafe(kVec3Zero), kVec3Zero);
  // The square of 1e-20 is 1e-40, below the smallest normal float of about 1.2e-38, so the length
  // loses its precision. Such a vector counts as zero instead of being blown up to unit size.
  EXPECT_EQ(normalizeSafe(Vec3(1e-20f, 0, 0)), kVec3Zero);
  EXPECT_EQ(normalizeSafe(Vec2(0, 0)), Vec2(0, 0));
  // The inputs need not be normalised: (1, 0, 1) has length 1.414.
  EXPECT_NEAR(angleBetween(kVec3Forward, Vec3(1, 0, 1)), 45.0f, 1e-4f);
  EXPECT_NEAR(angleBetween(kVec3Forward, kVec3Back), 180.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
