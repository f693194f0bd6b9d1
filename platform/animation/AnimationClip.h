// AnimationClip: an animation asset: its length, whether it loops, the curves it plays on the
// animated object and its descendants, and its animation events. A track names its target
// by a path relative to the animated object ("" is the object itself, "Arm/Hand" a
// descendant). Plain data that code or a loader fills; animators only read it, so one clip
// serves any number of them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Status.h"
#include "platform/core/math/Math.h"

namespace platform {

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
  std::vector<AnimationEvent> events;  // any order; they fire in time order

  // Every fault of the data in one message: a length that is not positive, keys out of time
  // order, events outside the clip or without an operation. Ok when the clip is sound.
  Status validate() const;
};

}  // namespace platform
