/*
 * Declares and reads the two forms in which a tour step gives what a camera measures of an image
 * target: a pose, or four corner points. The kind functions state the shape for the step that
 * holds the member, and the readers turn JSON into tracker values. The readers check the JSON
 * again themselves, and when they fail they return a message and leave the caller's output
 * untouched.
 */
#include "apps/kitab/TrackingSteps.h"

#include <cstddef>

#include "platform/core/math/Quaternion.h"

namespace kitab {

using nlohmann::json;
using platform::Status;

namespace {
// Takes an array of exactly `count` numbers. Elements are written as they are checked, so [1, 2,
// "a"] fails with 1 and 2 already in `out`; callers therefore pass a local array and use it only
// on true.
bool readNumbers(const json& j, std::size_t count, float* out) {
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

platform::MemberKind targetPoseKind() {
  using platform::MemberKind;
  return MemberKind::object(
      platform::StepShape()
          .required("position", MemberKind::numbers(3).describedAs("[x, y, z] in metres"))
          .optional("rotation",
                    MemberKind::numbers(3).describedAs("Euler angles [x, y, z] in degrees")));
}

platform::MemberKind imageCornersKind() {
  using platform::MemberKind;
  return MemberKind::listOf(MemberKind::numbers(2).describedAs("[x, y] in pixels"), 4)
      .describedAs("four [x, y] in pixels: bottom-left, top-left, top-right, bottom-right");
}

Status readTargetPose(const json& pose, platform::TargetPose& out) {
  if (!pose.is_object() || !pose.contains("position")) {
    return Status::fail("\"pose\" expects {\"position\": [x, y, z], \"rotation\": [x, y, z]}");
  }
  // An unknown key is refused because a misspelt "rotation" would otherwise pass unnoticed and be
  // read as no rotation at all.
  for (const auto& [key, unused] : pose.items()) {
    (void)unused;
    if (key != "position" && key != "rotation") {
      return Status::fail("\"" + key + "\" is not a member of a pose (position, rotation)");
    }
  }
  float p[3];
  if (!readNumbers(pose["position"], 3, p)) {
    return Status::fail("\"position\" expects [x, y, z] in metres");
  }
  // These zeros stand when the pose has no "rotation".
  float r[3] = {0, 0, 0};
  if (pose.contains("rotation") && !readNumbers(pose["rotation"], 3, r)) {
    return Status::fail("\"rotation\" expects Euler angles [x, y, z] in degrees");
  }
  // Reached only once both members have been read. Other fields of `out`, such as pageWidth, keep
  // the caller's values.
  out.position = platform::Vec3(p[0], p[1], p[2]);
  out.rotation = platform::fromEuler(platform::Vec3(r[0], r[1], r[2]));
  return Status::ok();
}

Status readImageCorners(const json& corners, platform::ImageCorners& out) {
  const Status wrong = Status::fail(
      "\"corners\" expects four [x, y] in pixels: bottom-left, top-left, top-right, "
      "bottom-right");
  if (!corners.is_array() || corners.size() != out.size()) return wrong;
  // Filled apart from `out`, so a bad third corner does not leave the first two overwritten.
  platform::ImageCorners read;
  for (std::size_t i = 0; i < read.size(); ++i) {
    float xy[2];
    if (!readNumbers(corners[i], 2, xy)) return wrong;
    read[i] = platform::Vec2(xy[0], xy[1]);
  }
  out = read;
  return Status::ok();
}

}  // namespace kitab
