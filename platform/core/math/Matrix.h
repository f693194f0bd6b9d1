// 4x4 matrices (column-major glm) for transforms and cameras. Object transforms are T * R * S in
// the engine's left-handed frame; camera space is right-handed and looks along -z, with
// OpenGL-style clip space (z in -w..w), so projections and render back ends agree.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector.h"

namespace platform {

using Mat4 = glm::mat4;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// Translate * rotate * scale: scale first, then rotation, then translation.
Mat4 trs(Vec3 t, Quat r, Vec3 s);

inline Mat4 inverse(const Mat4& m) {
  return glm::inverse(m);
}
inline Mat4 transpose(const Mat4& m) {
  return glm::transpose(m);
}

// Full projective transform of a point, divided by the resulting w (left as is when w is 0).
Vec3 multiplyPoint(const Mat4& m, Vec3 p);
// Affine transform of a point; the bottom row is ignored, which is cheaper and exact for TRS.
inline Vec3 multiplyPoint3x4(const Mat4& m, Vec3 p) {
  return Vec3(m * Vec4(p, 1.0f));
}
// Direction transform: the upper 3x3 only, no translation.
inline Vec3 multiplyVector(const Mat4& m, Vec3 v) {
  return glm::mat3(m) * v;
}

// Carries a plane (n.x, n.y, n.z, d), meaning n . p + d = 0, through the point transform m.
inline Vec4 transformPlane(const Mat4& m, Vec4 plane) {
  return glm::transpose(glm::inverse(m)) * plane;
}

// OpenGL-style perspective (camera looks along -z, clip z in -w..w) from the vertical field of
// view in degrees. Needs aspect > 0 and 0 < zNear < zFar.
Mat4 perspective(float fovDegrees, float aspect, float zNear, float zFar);

// World to camera space for a camera at camPos with rotation camRot:
// scale(1, 1, -1) * inverse(T(camPos) * R(camRot)). The flip turns the engine's z-forward
// frame into a camera space that looks along -z.
Mat4 worldToCameraMatrix(Vec3 camPos, Quat camRot);

// Replaces the near plane of proj with clipPlane, given in camera space as (n, d) with the
// camera on its negative side (d < 0); points on the positive side stay visible. Rows for x, y
// and w are untouched, so the field of view is kept; the far plane is tilted only as much as
// needed to pass through the far corner of the frustum on the plane's side (Lengyel's method).
// A plane that does not have the camera strictly on its negative side cannot serve as a near
// plane, and proj is returned unchanged.
Mat4 obliqueProjection(const Mat4& proj, Vec4 clipPlaneCameraSpace);

// Pixels from the bottom-left of a pixelWidth x pixelHeight screen; z is the distance in front
// of the camera in world units (negative behind it, where x and y come out mirrored).
Vec3 worldToScreenPoint(const Mat4& worldToCamera, const Mat4& proj, float pixelWidth,
                        float pixelHeight, Vec3 world);

// World-space ray through a screen point (pixels from the bottom-left), starting on the near
// plane and pointing away from the camera.
Ray screenPointToRay(Vec3 camPos, Quat camRot, const Mat4& proj, float pixelWidth,
                     float pixelHeight, Vec2 screenPoint);

}  // namespace platform
