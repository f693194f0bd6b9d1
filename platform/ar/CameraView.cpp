#include "platform/ar/CameraView.h"

#include <algorithm>
#include <cmath>

namespace platform {

float PictureFit::scale() const {
  if (!valid()) return 1.0f;
  return std::max(static_cast<float>(viewWidth) / static_cast<float>(pictureWidth),
                  static_cast<float>(viewHeight) / static_cast<float>(pictureHeight));
}

Rect PictureFit::uv() const {
  if (!valid()) return Rect{{0.0f, 0.0f}, {1.0f, 1.0f}};
  const float s = scale();
  // The share of each side that shows.
  const float shownX = static_cast<float>(viewWidth) / (static_cast<float>(pictureWidth) * s);
  const float shownY = static_cast<float>(viewHeight) / (static_cast<float>(pictureHeight) * s);
  const float x0 = 0.5f * (1.0f - shownX);
  const float y0 = 0.5f * (1.0f - shownY);
  Rect r{{x0, y0}, {1.0f - x0, 1.0f - y0}};
  if (mirrored) std::swap(r.min.x, r.max.x);
  return r;
}

Vec2 PictureFit::toViewport(Vec2 p) const {
  const float s = scale();
  float x = (p.x - 0.5f * static_cast<float>(pictureWidth)) * s;
  if (mirrored) x = -x;
  const float yDown = (p.y - 0.5f * static_cast<float>(pictureHeight)) * s;
  return {x + 0.5f * static_cast<float>(viewWidth), 0.5f * static_cast<float>(viewHeight) - yDown};
}

Mat4 pictureProjection(const CameraIntrinsics& measured, const PictureFit& fit, float zNear,
                       float zFar) {
  if (!fit.valid() || !(zNear > 0.0f) || !(zFar > zNear) || !std::isfinite(zFar)) {
    return Mat4(1.0f);
  }
  const CameraIntrinsics c = measured.scaledTo(fit.pictureWidth, fit.pictureHeight);
  if (!(c.fx > 0.0) || !(c.fy > 0.0)) return Mat4(1.0f);
  const double s = fit.scale();
  const double vw = fit.viewWidth;
  const double vh = fit.viewHeight;
  // A camera-space point (x, y, z), z < 0 in front, shows at picture pixel
  // (cx + fx x / -z, cy - fy y / -z); the fit takes that to the viewport, and the viewport to
  // normalised device coordinates.
  const double mirror = fit.mirrored ? -1.0 : 1.0;
  const double ax = mirror * 2.0 * s * c.fx / vw;
  const double bx = mirror * 2.0 * s * (c.cx - 0.5 * fit.pictureWidth) / vw;
  const double ay = 2.0 * s * c.fy / vh;
  const double by = -2.0 * s * (c.cy - 0.5 * fit.pictureHeight) / vh;
  const double n = zNear;
  const double f = zFar;
  Mat4 m(0.0f);  // column by column: m[column][row]
  m[0][0] = static_cast<float>(ax);
  m[2][0] = static_cast<float>(-bx);
  m[1][1] = static_cast<float>(ay);
  m[2][1] = static_cast<float>(-by);
  m[2][2] = static_cast<float>(-(f + n) / (f - n));
  m[3][2] = static_cast<float>(-2.0 * f * n / (f - n));
  m[2][3] = -1.0f;
  return m;
}

}  // namespace platform
