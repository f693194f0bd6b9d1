// Transitions: the touch-and-transition library's timed changes of a scene object's local
// position (one axis or all three) and local scale (x and y, or all three), with a linear,
// smooth or back ease. One per engine (installTweening adds it); its pass runs in the
// frame's tween phase right after the tweens'. It is a separate service: TweenLibrary's
// cancels never reach it, and its cancels never reach tweens.
//
// - A transition starts from the value its object has when the transition is made.
// - An object may run several at once (its x position and its scale, say). The newest
//   transition owns the channels it drives: a new one takes those channels (axes of the
//   position, or of the scale) from any older transition of that object, which carries on
//   with the channels it has left, or ends when none are left.
// - A transition whose object is destroyed ends silently; a duration of zero or less jumps
//   to the end on the next pass.
// The pass allocates nothing once the pool has grown to the number of transitions that run
// together. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"

namespace platform {

class Transform;

enum class TransitionEase : std::uint8_t {
  Linear,
  Smooth,  // smoothstep: 3t² − 2t³, slow at both ends
  Back,    // overshoots its target by about 10 %, then settles on it
};

// The curve at t, clamped to 0..1; exactly 0 at 0 and 1 at 1.
float evaluate(TransitionEase ease, float t);

// Names one transition; zero names none. Ids are never reused within a run.
struct TransitionId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TransitionId&) const = default;
};

class Transitions {
 public:
  explicit Transitions(std::size_t capacity = 64);

  TransitionId localPosition(SceneObject& object, Vec3 to, float seconds, TransitionEase ease);
  TransitionId localPositionX(SceneObject& object, float to, float seconds, TransitionEase ease);
  TransitionId localPositionY(SceneObject& object, float to, float seconds, TransitionEase ease);
  TransitionId localPositionZ(SceneObject& object, float to, float seconds, TransitionEase ease);
  TransitionId localScale(SceneObject& object, Vec3 to, float seconds, TransitionEase ease);
  // x and y only; z keeps whatever it has (interface elements are flat).
  TransitionId localScaleXY(SceneObject& object, Vec2 to, float seconds, TransitionEase ease);

  // Every transition of the object; values stay where they are.
  void cancel(const SceneObject& object);
  bool cancel(TransitionId id);

  bool isRunning(TransitionId id) const;
  bool isTransitioning(const SceneObject& object) const;
  std::size_t activeCount() const { return live_; }

  // One pass: advances every transition by `deltaSeconds` of game time.
  void update(float deltaSeconds);

 private:
  enum class Property : std::uint8_t { Position, Scale };
  struct Record {
    Ref<Transform> target;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float elapsed = 0.0f;
    float duration = 0.0f;
    std::uint64_t id = 0;
    Property property = Property::Position;
    TransitionEase ease = TransitionEase::Linear;
    std::uint8_t axes = 0;  // bit i: axis i is driven
  };

  TransitionId start(SceneObject& object, Property property, std::uint8_t axes, Vec3 to,
                     float seconds, TransitionEase ease);
  static Vec3 read(const Record& r);
  // Done: lands exactly on the target (back eases pass 1 on the way).
  static void write(Record& r, float fraction, bool done);
  void sweep();

  std::vector<Record> records_;  // start order; records with no axes left are swept
  std::uint64_t nextId_ = 1;
  std::size_t live_ = 0;
};

}  // namespace platform
