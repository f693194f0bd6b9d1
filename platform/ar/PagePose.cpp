#include "platform/ar/PagePose.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace platform {

namespace {

// Below this the two columns of the page's plane are too near parallel (or too short, once
// the homography is normalised) to give a rotation: the page is seen edge on or collapsed.
constexpr double kPageDegenerate = 1e-9;
// The cosine between the page's normal and the line of sight to its centre under which the
// page counts as seen edge on.
constexpr double kPageEdgeOn = 1e-4;
constexpr int kPolarIterations = 30;

bool allFinite(const glm::dmat3& m) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// The rotation nearest to `m` (its orthogonal polar factor), by Newton's iteration; `m` must
// have a positive determinant, which keeps the result a rotation, not a reflection.
glm::dmat3 nearestRotation(glm::dmat3 m) {
  for (int i = 0; i < kPolarIterations; ++i) {
    const glm::dmat3 next = 0.5 * (m + glm::transpose(glm::inverse(m)));
    double change = 0.0;
    for (int c = 0; c < 3; ++c) change += glm::length(next[c] - m[c]);
    m = next;
    if (change < 1e-14) break;
  }
  return m;
}

}  // namespace

std::optional<TargetPose> poseFromHomography(const std::array<double, 9>& homography,
                                             const CameraIntrinsics& camera, int referenceWidth,
                                             int referenceHeight, double printedWidth) {
  if (!(camera.fx > 0.0) || !(camera.fy > 0.0) || !std::isfinite(camera.fx) ||
      !std::isfinite(camera.fy) || !std::isfinite(camera.cx) || !std::isfinite(camera.cy)) {
    return std::nullopt;
  }
  if (referenceWidth <= 0 || referenceHeight <= 0 || !(printedWidth > 0.0) ||
      !std::isfinite(printedWidth)) {
    return std::nullopt;
  }
  // glm is column-major: m[column][row]; the homography comes row by row.
  glm::dmat3 h(0.0);
  double norm = 0.0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      h[c][r] = homography[static_cast<std::size_t>(r * 3 + c)];
      norm += h[c][r] * h[c][r];
    }
  }
  norm = std::sqrt(norm);
  if (!std::isfinite(norm) || !(norm > 0.0)) return std::nullopt;
  h /= norm;

  // Page metres (from its centre, x right, y down the page as the reference image) to
  // reference pixels.
  const double metresPerPixel = printedWidth / referenceWidth;
  glm::dmat3 pageToReference(1.0);
  pageToReference[0][0] = 1.0 / metresPerPixel;
  pageToReference[1][1] = 1.0 / metresPerPixel;
  pageToReference[2][0] = 0.5 * referenceWidth;
  pageToReference[2][1] = 0.5 * referenceHeight;
  glm::dmat3 k(1.0);
  k[0][0] = camera.fx;
  k[1][1] = camera.fy;
  k[2][0] = camera.cx;
  k[2][1] = camera.cy;

  // m ~ [r1 r2 t] in the camera's image frame (x right, y down, z forward).
  const glm::dmat3 m = glm::inverse(k) * h * pageToReference;
  if (!allFinite(m)) return std::nullopt;
  const double n1 = glm::length(m[0]);
  const double n2 = glm::length(m[1]);
  if (!(n1 > kPageDegenerate) || !(n2 > kPageDegenerate)) return std::nullopt;
  // The scale that makes r1 and r2 unit length, signed so the page's centre is in front.
  double scale = 1.0 / std::sqrt(n1 * n2);
  if (m[2].z < 0.0) scale = -scale;
  const glm::dvec3 r1 = m[0] * scale;
  const glm::dvec3 r2 = m[1] * scale;
  const glm::dvec3 t = m[2] * scale;
  const glm::dvec3 r3 = glm::cross(r1, r2);
  if (!(glm::length(r3) > kPageDegenerate)) return std::nullopt;
  if (!(t.z > 0.0)) return std::nullopt;

  // Every corner must be in front of the camera, its printed face turned towards it: a page
  // facing away, seen through the paper, projects as a page behind the camera would.
  const double halfWidth = 0.5 * printedWidth;
  const double halfHeight = 0.5 * referenceHeight * metresPerPixel;
  for (const double sx : {-1.0, 1.0}) {
    for (const double sy : {-1.0, 1.0}) {
      if (!((r1 * (sx * halfWidth) + r2 * (sy * halfHeight) + t).z > 0.0)) return std::nullopt;
    }
  }
  if (!(glm::dot(glm::normalize(r3), glm::normalize(t)) > kPageEdgeOn)) return std::nullopt;

  const glm::dmat3 rotation = nearestRotation(glm::dmat3(r1, r2, r3));
  if (!allFinite(rotation)) return std::nullopt;

  // From the image frame to the engine's (y up), and from the page's image axes (x right, y
  // down, z into the paper) to its own (x right, y out of the face, z towards the top edge).
  const glm::dmat3 flipY(glm::dvec3(1, 0, 0), glm::dvec3(0, -1, 0), glm::dvec3(0, 0, 1));
  const glm::dmat3 pageAxes(glm::dvec3(1, 0, 0), glm::dvec3(0, 0, -1), glm::dvec3(0, -1, 0));
  const glm::dmat3 engine = flipY * rotation * pageAxes;

  TargetPose pose;
  pose.position = Vec3(static_cast<float>(t.x), static_cast<float>(-t.y), static_cast<float>(t.z));
  pose.rotation = glm::normalize(Quat(glm::quat_cast(engine)));
  pose.pageWidth = static_cast<float>(printedWidth);
  return pose;
}

ImageCorners toImageCorners(const std::array<Vec2, 4>& frameCorners, int frameHeight) {
  const auto up = [frameHeight](Vec2 p) {
    return Vec2(p.x, static_cast<float>(frameHeight) - p.y);
  };
  return {up(frameCorners[3]), up(frameCorners[0]), up(frameCorners[1]), up(frameCorners[2])};
}

}  // namespace platform
