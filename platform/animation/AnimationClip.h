// AnimationClip: an animation asset: its length, whether it loops, the curves it plays on the
// animated object and its descendants, and its animation events. A track names its target
// by a path relative to the animated object ("" is the object itself, "Arm/Hand" a
// descendant). Besides the pose, tracks may drive material floats and the number and flag
// fields of components. Plain data that code or a loader fills; animators only read it, so
// one clip serves any number of them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Status.h"
#include "platform/core/math/Math.h"

namespace platform {

struct FieldInfo;

// A call made when the play head passes `time`: `operation` with one string on every
// component of the animated object that has that operation.
struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
  std::string argument;
};

struct Vec3Track {
  std::string path;
  Curve<Vec3> curve;
};

struct RotationTrack {
  std::string path;
  Curve<Quat> curve;
};

struct ActiveTrack {
  std::string path;
  Curve<bool> curve;
};

// A float material property, set on the first component of the target that is a
// FloatPropertyTarget.
struct FloatPropertyTrack {
  std::string path;
  std::string property;
  Curve<float> curve;
};

// A registered number or flag field of a component of the target, named as scene data names
// them: the component's type name and the field's name ("Atom", "Collapse"). A float field
// takes the curve's value, an int field the nearest whole number, a bool field true from 0.5
// up. Only fields that scene data may set can be animated.
struct FieldTrack {
  std::string path;
  std::string component;
  std::string field;
  Curve<float> curve;
};

// Whether a field track may drive the field: a bool, int or float that scene data sets.
bool clipCanAnimate(const FieldInfo& field);

class AnimationClip : public Object {
 public:
  explicit AnimationClip(std::string name = {}) : Object(std::move(name)) {}

  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<Vec3Track> positions;      // local position
  std::vector<RotationTrack> rotations;  // local rotation, quaternion keys
  // Local rotation from Euler keys in degrees, blended angle by angle, so a key pair
  // (0, 0, 0) -> (0, 720, 0) spins twice rather than standing still.
  std::vector<Vec3Track> eulerRotations;
  std::vector<Vec3Track> scales;  // local scale
  std::vector<ActiveTrack> activeFlags;
  std::vector<FloatPropertyTrack> floatProperties;
  std::vector<FieldTrack> componentFields;
  std::vector<AnimationEvent> events;  // any order; they fire in time order

  // Every fault of the data in one message: a length that is not positive, keys out of time
  // order, events outside the clip or without an operation. Ok when the clip is sound.
  Status validate() const;
};

}  // namespace platform
