/*
 * Checks clip data before it is played and decides which component fields a curve may drive.
 * Validation does not stop at the first fault: each check appends to one string, and an empty
 * string at the end means success. The clip itself is never changed.
 */
#include "platform/animation/AnimationClip.h"

#include <cmath>

#include "platform/core/registry/Registry.h"

namespace platform {

namespace {

template <class V>
bool inTimeOrder(const Curve<V>& curve) {
  // Equal neighbouring times pass. The negated comparison also rejects NaN, for which every
  // ordering test is false.
  for (std::size_t i = 1; i < curve.keys.size(); ++i) {
    if (!(curve.keys[i - 1].time <= curve.keys[i].time)) return false;
  }
  // The pairwise test cannot see a lone NaN key, nor an infinite last key, as in times 0 and
  // infinity.
  for (const auto& k : curve.keys) {
    if (!std::isfinite(k.time)) return false;
  }
  return true;
}

template <class Track>
void checkTracks(const std::vector<Track>& tracks, const char* kind, std::string& faults) {
  for (const Track& t : tracks) {
    if (!inTimeOrder(t.curve)) {
      faults += std::string(faults.empty() ? "" : "; ") + kind + " track '" + t.path +
                "' has keys out of time order";
    }
  }
}

}  // namespace

bool clipCanAnimate(const FieldInfo& field) {
  // The null tests come before the descriptor is read below, so a field without one is refused
  // rather than dereferenced.
  if (field.access != FieldAccess::Scene || !field.desc || !field.get || !field.set) return false;
  const TypeKind kind = field.desc->kind;
  return kind == TypeKind::Bool || kind == TypeKind::Int || kind == TypeKind::Float;
}

Status AnimationClip::validate() const {
  std::string faults;
  auto fault = [&faults](const std::string& what) {
    faults += (faults.empty() ? "" : "; ") + what;
  };
  // Infinity is greater than zero, so it needs the second test; NaN already fails the first.
  if (!(length > 0.0f) || !std::isfinite(length)) fault("the length is not a positive number");
  checkTracks(positions, "position", faults);
  checkTracks(rotations, "rotation", faults);
  checkTracks(eulerRotations, "euler rotation", faults);
  checkTracks(scales, "scale", faults);
  checkTracks(activeFlags, "active", faults);
  checkTracks(floatProperties, "float property", faults);
  checkTracks(componentFields, "field", faults);
  for (const FloatPropertyTrack& t : floatProperties) {
    if (t.property.empty()) fault("float property track '" + t.path + "' names no property");
  }
  for (const FieldTrack& t : componentFields) {
    if (t.component.empty() || t.field.empty())
      fault("field track '" + t.path + "' names no component type or no field");
  }
  for (const AnimationEvent& e : events) {
    if (e.operation.empty()) fault("an event names no operation");
    // Both ends count as inside: in a clip of length 1, events at 0 and 1 pass and one at 1.01 is
    // a fault.
    if (!(e.time >= 0.0f && e.time <= length)) {
      fault("event '" + e.operation + "' lies outside the clip");
    }
  }
  if (faults.empty()) return Status::ok();
  return Status::fail("clip '" + name() + "': " + faults);
}

}  // namespace platform
