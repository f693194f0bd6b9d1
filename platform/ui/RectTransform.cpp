/*
 * Places an element's rectangle and tests points against it. localRect() works from size and
 * pivot, worldCorners() takes the corners through the object's transform, and contains() tests
 * against those, so the hit area follows rotation and scale.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.name("RectTransform");
  t.field("size", &RectTransform::size);
  t.field("pivot", &RectTransform::pivot);
  t.property<Vec2>(
      "anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vec2 p) { r.setAnchoredPosition(p); });
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3 p = transform().localPosition();
  return Vec2(p.x, p.y);
}

void RectTransform::setAnchoredPosition(Vec2 position) {
  const Vec3 p = transform().localPosition();
  // Keeps z, so moving an element in its plane leaves its depth alone.
  transform().setLocalPosition(Vec3(position, p.z));
}

Rect RectTransform::localRect() const {
  Rect r;
  // Size (200, 100) with pivot (0.5, 0) gives min (-100, 0) and max (100, 100): the origin sits
  // mid-way along the bottom edge.
  r.min = -pivot * size;
  r.max = r.min + size;
  return r;
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = localRect();
  const Transform& t = transform();
  return {t.transformPoint(Vec3(r.min.x, r.min.y, 0.0f)),
          t.transformPoint(Vec3(r.min.x, r.max.y, 0.0f)),
          t.transformPoint(Vec3(r.max.x, r.max.y, 0.0f)),
          t.transformPoint(Vec3(r.max.x, r.min.y, 0.0f))};
}

bool RectTransform::contains(Vec2 p) const {
  const std::array<Vec3, 4> c = worldCorners();
  // The corners form a parallelogram on screen; the point is inside when it lies on the
  // same side of every edge. Edge-on points count as inside.
  const Vec2 up(c[1].x - c[0].x, c[1].y - c[0].y);
  const Vec2 across(c[3].x - c[0].x, c[3].y - c[0].y);
  // Parallel or zero-length sides enclose no area; without this test, points in line with them
  // could pass as inside.
  if (up.x * across.y - up.y * across.x == 0.0f) return false;
  float sign = 0.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a(c[i].x, c[i].y);
    const Vec2 b(c[(i + 1) % 4].x, c[(i + 1) % 4].y);
    const Vec2 edge = b - a;
    // The sign tells the side of the edge. Mirroring flips it for all four edges, so only
    // agreement between them counts.
    const float cross = edge.x * (p.y - a.y) - edge.y * (p.x - a.x);
    if (cross == 0.0f) continue;
    if (sign == 0.0f) {
      sign = cross;
    } else if ((cross > 0.0f) != (sign > 0.0f)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
