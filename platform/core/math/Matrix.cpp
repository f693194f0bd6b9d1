#include "platform/core/math/Matrix.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
namespace {

// Smallest |w| divided by; keeps points in the camera's own plane finite instead of NaN.
constexpr float kMinW = 1e-7f;

}  // namespace

Mat4 trs(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(glm::normalize(r));
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

Vec3 multiplyPoint(const Mat4& m, Vec3 p) {
  const Vec4 h = m * Vec4(p, 1.0f);
  if (h.w == 0.0f) return Vec3(h);
  return Vec3(h) / h.w;
}

Mat4 perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // The explicit RH_NO form stays right whatever GLM_FORCE_* switches a build sets.
  return glm::perspectiveRH_NO(glm::radians(fovDegrees), aspect, zNear, zFar);
}

Mat4 worldToCameraMatrix(Vec3 camPos, Quat camRot) {
  // Inverse of a rigid pose: transposed rotation, then the rotated negative position.
  Mat4 view = glm::mat4_cast(glm::conjugate(glm::normalize(camRot)));
  view[3] = Vec4(-(glm::mat3(view) * camPos), 1.0f);
  for (int col = 0; col < 4; ++col) view[col][2] = -view[col][2];
  return view;
}

Mat4 obliqueProjection(const Mat4& proj, Vec4 clipPlaneCameraSpace) {
  const Vec4 c = clipPlaneCameraSpace;
  if (!(c.w < 0.0f)) return proj;
  // The far corner of the frustum on the plane's side, in homogeneous camera space with clip
  // w = 1; the new depth row must still send it to z = w.
  const Vec4 cornerClip(glm::sign(c.x), glm::sign(c.y), 1.0f, 1.0f);
  const Vec4 q = glm::inverse(proj) * cornerClip;
  const float cq = glm::dot(c, q);
  if (!(std::fabs(cq) > 1e-12f) || !std::isfinite(cq)) return proj;
  const Vec4 scaled = c * (2.0f / cq);
  Mat4 result = proj;
  // Depth row becomes scaled - w row, so depth + w = scaled . p: zero exactly on the plane.
  for (int col = 0; col < 4; ++col) result[col][2] = scaled[col] - proj[col][3];
  return result;
}

Vec3 worldToScreenPoint(const Mat4& worldToCamera, const Mat4& proj, float pixelWidth,
                        float pixelHeight, Vec3 world) {
  const Vec4 cam = worldToCamera * Vec4(world, 1.0f);
  const Vec4 clip = proj * cam;
  float w = clip.w;
  if (std::fabs(w) < kMinW) w = std::copysign(kMinW, w);
  const float ndcX = clip.x / w;
  const float ndcY = clip.y / w;
  return Vec3((ndcX + 1.0f) * 0.5f * pixelWidth, (ndcY + 1.0f) * 0.5f * pixelHeight, -cam.z);
}

Ray screenPointToRay(Vec3 camPos, Quat camRot, const Mat4& proj, float pixelWidth,
                     float pixelHeight, Vec2 screenPoint) {
  const float ndcX = screenPoint.x / pixelWidth * 2.0f - 1.0f;
  const float ndcY = screenPoint.y / pixelHeight * 2.0f - 1.0f;
  const Mat4 clipToWorld = glm::inverse(proj * worldToCameraMatrix(camPos, camRot));
  const Vec3 nearPoint = multiplyPoint(clipToWorld, Vec3(ndcX, ndcY, -1.0f));
  const Vec3 farPoint = multiplyPoint(clipToWorld, Vec3(ndcX, ndcY, 1.0f));
  return Ray{nearPoint, normalizeSafe(farPoint - nearPoint)};
}

}  // namespace platform
