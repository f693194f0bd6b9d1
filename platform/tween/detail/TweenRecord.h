// The pool entries behind TweenLibrary: a compact record the per-frame pass walks (kept in
// creation order) and the callbacks, kept apart by slot so the pass stays on few cache lines
// and a running callback never moves. Internal to the tween module.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/detail/InlineFunction.h"

namespace platform {
class Fadable;
}

namespace platform::detail {

enum class TweenKind : std::uint8_t { Scale, Position, LocalPosition, RotateAround, Alpha, Value };

inline constexpr std::uint8_t kAllAxes = 3;

struct TweenRecord {
  static constexpr std::uint8_t kStarted = 1;  // the delay is over and `from` was read
  static constexpr std::uint8_t kPaused = 2;
  static constexpr std::uint8_t kDead = 4;   // cancelled, finished or lost its target
  static constexpr std::uint8_t kOwned = 8;  // a value tween that ends with its object

  // Transform for the transform kinds, the Fadable component for Alpha, the owning scene
  // object (or none) for Value.
  Ref<Object> target;
  // Single-axis kinds use x. RotateAround: from = local axis, to.x = degrees,
  // to.y = the fraction of the turn applied so far.
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  float phase = 0.0f;  // seconds into the current cycle
  float duration = 0.0f;
  float cycle = 0.0f;       // seconds of one cycle: the duration, doubled for a ping-pong
  float delay = 0.0f;       // seconds still to wait
  std::int32_t cycles = 1;  // cycles still to play, the current one included; < 0: for ever
  std::uint32_t slot = 0;
  TweenKind kind = TweenKind::Scale;
  Ease ease = kDefaultEase;
  TweenLoop loop = TweenLoop::Once;
  std::uint8_t axis = kAllAxes;
  std::uint8_t flags = 0;

  bool is(std::uint8_t flag) const { return (flags & flag) != 0; }
  void setLoop(TweenLoop mode, std::int32_t count) {
    loop = mode;
    cycles = count;
    cycle = mode == TweenLoop::PingPong ? 2.0f * duration : duration;
  }
};

struct TweenCallbacks {
  InlineFunction<void()> onComplete;
  InlineFunction<void(float)> onUpdate;
  Fadable* fadable = nullptr;  // the alpha target seen as Fadable, valid while target lives
};

}  // namespace platform::detail
