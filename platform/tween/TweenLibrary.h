// TweenLibrary: the engine's tweens, timed changes of a scene object's scale, position or
// rotation, of a Fadable component's alpha, or of a plain value handed to a callback. One
// per engine (installTweening adds it); its update runs in the frame's tween phase with the
// clock's frame time. Tweens start through the calls below and are shaped with the builder
// calls of Tween (ease, delay, loops, completion).
//
// - A tween reads its start value when it begins to move: in the library's first pass after
//   it was made, or after its delay. Its ease defaults to kDefaultEase (linear).
// - Tweens live in a pool made up front and grown rarely; the per-frame pass allocates
//   nothing. Callbacks are kept inline (see detail/InlineFunction.h).
// - The pass visits the tweens that existed when it began: tweens started from a callback
//   wait for the next frame. Cancelled tweens stop at once and leave their target as it is.
// - A tween whose object or component is destroyed ends silently (no completion).
// - A duration of zero or less jumps to the end value on the first pass and completes.
// Main thread only.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fadable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/detail/TweenRecord.h"

namespace platform {

class TweenLibrary {
 public:
  explicit TweenLibrary(std::size_t capacity = 256);
  ~TweenLibrary();
  TweenLibrary(const TweenLibrary&) = delete;
  TweenLibrary& operator=(const TweenLibrary&) = delete;

  // The library of the engine the component or object belongs to; null outside an engine or
  // when the engine runs without tweens.
  static TweenLibrary* of(const Component& component);
  static TweenLibrary* of(const SceneObject& object);

  // Local scale towards `to`.
  Tween scale(SceneObject& object, Vec3 to, float seconds);
  // World position, whole or one axis.
  Tween move(SceneObject& object, Vec3 to, float seconds);
  Tween moveX(SceneObject& object, float to, float seconds);
  Tween moveY(SceneObject& object, float to, float seconds);
  Tween moveZ(SceneObject& object, float to, float seconds);
  // Local position, whole or one axis.
  Tween moveLocal(SceneObject& object, Vec3 to, float seconds);
  Tween moveLocalX(SceneObject& object, float to, float seconds);
  Tween moveLocalY(SceneObject& object, float to, float seconds);
  Tween moveLocalZ(SceneObject& object, float to, float seconds);
  // Turns the object by `degrees` about one of its own axes, adding the turn to whatever
  // rotation it has; a restart loop therefore turns back to where the repetition began.
  Tween rotateAround(SceneObject& object, Vec3 localAxis, float degrees, float seconds);
  // Alpha of a picture, label or canvas group; the tween belongs to the component's object.
  template <class C>
  requires(std::derived_from<C, Component>&& std::derived_from<C, Fadable>) Tween
      alpha(C& target, float to, float seconds) {
    return startAlpha(target, target, to, seconds);
  }
  // The same for a component known only as a Component: an empty Tween when it is not Fadable.
  Tween alpha(Component& target, float to, float seconds);
  // A value from `from` to `to`, handed to `onUpdate` every pass (and the end value last).
  // Without an owner the tween belongs to no object and ends only by itself, by its id or by
  // cancelAll; with one it belongs to that object.
  template <class F>
  Tween value(float from, float to, float seconds, F&& onUpdate) {
    return startValue(nullptr, from, to, seconds,
                      detail::InlineFunction<void(float)>(std::forward<F>(onUpdate)));
  }
  template <class F>
  Tween value(SceneObject& owner, float from, float to, float seconds, F&& onUpdate) {
    return startValue(&owner, from, to, seconds,
                      detail::InlineFunction<void(float)>(std::forward<F>(onUpdate)));
  }

  // Every tween on the object (its transform and its components), and no other.
  void cancel(const SceneObject& object);
  // False when the id names no running tween.
  bool cancel(TweenId id);
  void cancelAll();
  // Paused tweens keep their place and do not count down their delay.
  void pause(const SceneObject& object);
  void resume(const SceneObject& object);
  void pause(TweenId id);
  void resume(TweenId id);

  bool isTweening(const SceneObject& object) const;
  bool isActive(TweenId id) const;
  bool isPaused(TweenId id) const;
  std::size_t activeCount() const { return live_; }

  // One pass: advances every running tween by `deltaSeconds` of game time.
  void update(float deltaSeconds);

 private:
  friend class Tween;
  using Record = detail::TweenRecord;
  using Callbacks = detail::TweenCallbacks;
  struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;  // into records_
  };
  static constexpr std::size_t kChunk = 64;

  Tween start(detail::TweenKind kind, Ref<Object> target, Vec3 to, float seconds,
              std::uint8_t axis = detail::kAllAxes);
  Tween startAlpha(Component& target, Fadable& fadable, float to, float seconds);
  Tween startValue(SceneObject* owner, float from, float to, float seconds,
                   detail::InlineFunction<void(float)> onUpdate);
  Record* find(TweenId id);
  const Record* find(TweenId id) const;
  Callbacks& callbacks(std::uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
  const SceneObject* ownerOf(const Record& r) const;
  void kill(Record& r);
  void capture(Record& r);
  void apply(Record& r, float fraction);
  enum class Step { Waiting, Moving, Done };
  // Advances one record's clock; when Moving, `fraction` is the eased place to show.
  [[gnu::always_inline]] inline Step advance(Record& r, float deltaSeconds, float& fraction);
  void compact();

  std::vector<Record> records_;  // creation order; dead ones are swept after each pass
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::unique_ptr<Callbacks[]>> chunks_;  // by slot; chunks never move
  std::size_t live_ = 0;
  std::size_t dead_ = 0;
  bool inPass_ = false;
};

}  // namespace platform
