#include "platform/render/InterfaceGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

Vec2 uvAt(const Rect& uv, Vec2 st) {
  return uv.min + st * uv.size();
}

void addPiece(QuadPieces& out, const Rect& uv, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  QuadPiece& p = out.pieces[out.count++];
  p.at = {a, b, c, d};
  for (std::size_t i = 0; i < 4; ++i) p.uv[i] = uvAt(uv, p.at[i]);
}

// An axis-aligned part of the quad, s0..s1 across and t0..t1 up.
void addBox(QuadPieces& out, const Rect& uv, Vec2 lo, Vec2 hi) {
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  addPiece(out, uv, lo, {hi.x, lo.y}, hi, {lo.x, hi.y});
}

// One sector of a radial fill: the square pivot + x * u + y * v (x, y in 0..1), of which the
// part swept from u towards v through `share` of its quarter turn shows.
void addSector(QuadPieces& out, const Rect& uv, Vec2 pivot, Vec2 u, Vec2 v, float share) {
  if (share <= 0.0f) return;
  const Vec2 far = pivot + u + v;
  if (share >= 1.0f) {
    addPiece(out, uv, pivot, pivot + u, far, pivot + v);
    return;
  }
  const float angle = share * 1.57079632679f;
  if (share <= 0.5f) {
    // The cut crosses the far side along v: a triangle, its last corner folded onto the cut.
    const Vec2 cut = pivot + u + std::tan(angle) * v;
    addPiece(out, uv, pivot, pivot + u, cut, cut);
  } else {
    // The cut crosses the far side along u.
    const Vec2 cut = pivot + v + std::tan(1.57079632679f - angle) * u;
    addPiece(out, uv, pivot, pivot + u, far, cut);
  }
}

// A quarter turn on screen (y up).
Vec2 turn(Vec2 d, bool clockwise) {
  return clockwise ? Vec2(d.y, -d.x) : Vec2(-d.y, d.x);
}

void radial(const DrawQuadCommand& quad, float amount, QuadPieces& out) {
  const QuadFill& f = quad.fill;
  const int origin = ((f.origin % 4) + 4) % 4;
  const bool cw = f.clockwise;
  switch (f.method) {
    case FillMethod::Radial90: {
      // Around a corner, between its two sides.
      static constexpr Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const Vec2 pivot = kCorners[origin];
      const Vec2 across(pivot.x == 0.0f ? 1.0f : -1.0f, 0.0f);
      const Vec2 upward(0.0f, pivot.y == 0.0f ? 1.0f : -1.0f);
      // The side a turn in the fill's sense takes into the picture comes first.
      const bool acrossFirst = (turn(across, cw) == upward);
      addSector(out, quad.uv, pivot, acrossFirst ? across : upward, acrossFirst ? upward : across,
                amount);
      return;
    }
    case FillMethod::Radial180: {
      // Around the middle of an edge: two sectors, from one half of the edge to the other.
      static constexpr Vec2 kPivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr Vec2 kInward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      const Vec2 pivot = kPivots[origin];
      const Vec2 inward = kInward[origin];
      // Along the edge, half the side; the start is the direction the turn takes into inward.
      const Vec2 start = turn(inward, !cw) * 0.5f;
      const Vec2 end = -start;
      addSector(out, quad.uv, pivot, start, inward, std::clamp(amount * 2.0f, 0.0f, 1.0f));
      addSector(out, quad.uv, pivot, inward, end, std::clamp(amount * 2.0f - 1.0f, 0.0f, 1.0f));
      return;
    }
    case FillMethod::Radial360: {
      // Around the centre: four sectors from the origin's side.
      static constexpr Vec2 kStart[4] = {{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}};
      const Vec2 pivot(0.5f, 0.5f);
      Vec2 d = kStart[origin];
      for (int i = 0; i < 4; ++i) {
        const Vec2 next = turn(d, cw);
        addSector(out, quad.uv, pivot, d, next,
                  std::clamp(amount * 4.0f - static_cast<float>(i), 0.0f, 1.0f));
        d = next;
      }
      return;
    }
    case FillMethod::Horizontal:
    case FillMethod::Vertical:
      return;
  }
}

void sliced(const DrawQuadCommand& quad, QuadPieces& out) {
  const Vec4& b = quad.slice.border;
  const Vec4& ub = quad.slice.uvBorder;
  const float xs[4] = {0.0f, b.x, 1.0f - b.z, 1.0f};
  const float ys[4] = {0.0f, b.y, 1.0f - b.w, 1.0f};
  const Rect& uv = quad.uv;
  const Vec2 size = uv.size();
  const float us[4] = {uv.min.x, uv.min.x + ub.x * size.x, uv.max.x - ub.z * size.x, uv.max.x};
  const float vs[4] = {uv.min.y, uv.min.y + ub.y * size.y, uv.max.y - ub.w * size.y, uv.max.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      QuadPiece& p = out.pieces[out.count++];
      p.at = {Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j]), Vec2(xs[i + 1], ys[j + 1]),
              Vec2(xs[i], ys[j + 1])};
      p.uv = {Vec2(us[i], vs[j]), Vec2(us[i + 1], vs[j]), Vec2(us[i + 1], vs[j + 1]),
              Vec2(us[i], vs[j + 1])};
    }
  }
}

bool validBorder(const Vec4& b) {
  for (int i = 0; i < 4; ++i) {
    if (!(b[i] >= 0.0f && b[i] <= 1.0f)) return false;
  }
  return b.x + b.z <= 1.0f + 1e-5f && b.y + b.w <= 1.0f + 1e-5f;
}

}  // namespace

void quadPieces(const DrawQuadCommand& quad, QuadPieces& out) {
  out.count = 0;
  const float amount = quad.fill.amount;
  if (!(amount > 0.0f)) return;  // also not a number
  if (quad.slice.sliced() && validBorder(quad.slice.border) && validBorder(quad.slice.uvBorder)) {
    sliced(quad, out);
    return;
  }
  const float a = std::min(amount, 1.0f);
  if (a >= 1.0f) {
    addBox(out, quad.uv, {0.0f, 0.0f}, {1.0f, 1.0f});
    return;
  }
  const bool fromFar = quad.fill.origin == 1;
  switch (quad.fill.method) {
    case FillMethod::Horizontal:
      addBox(out, quad.uv, {fromFar ? 1.0f - a : 0.0f, 0.0f}, {fromFar ? 1.0f : a, 1.0f});
      return;
    case FillMethod::Vertical:
      addBox(out, quad.uv, {0.0f, fromFar ? 1.0f - a : 0.0f}, {1.0f, fromFar ? 1.0f : a});
      return;
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360:
      radial(quad, a, out);
      return;
  }
}

}  // namespace platform
