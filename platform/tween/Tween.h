// Tween: the value-typed handle that TweenLibrary hands out when a tween starts, with the
// builder calls that set it up:
//
//   tweens.scale(button, Vec3{0.4f, 0.4f, 0.0f}, 0.5f).ease(Ease::InOutCubic).pingPong();
//   tweens.moveY(book, y + 30.0f, 2.0f).ease(Ease::OutElastic).onComplete([this] { open(); });
//
// A handle is only an id: copying it is free, and calls on a handle whose tween has ended
// (or was cancelled) do nothing. Loops and counts:
//   once()         plays the change one time (the default);
//   pingPong(n)    goes there and back n times (pingPong(1) = there and back once), then
//                  rests at the start value; pingPong() goes on for ever;
//   restart(n)     plays the change n times in all, each time jumping back to the start value
//                  (restart(1) is the same as once()), then rests at the end value;
//                  restart() goes on for ever.
// A count of zero or less means for ever. Endless tweens never complete, so their
// completion callback never runs. Main thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/tween/Ease.h"
#include "platform/tween/detail/InlineFunction.h"

namespace platform {

class TweenLibrary;

// Names one tween; zero (the default) names none. Stale ids name none either.
struct TweenId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  bool operator==(const TweenId&) const = default;
};

enum class TweenLoop : std::uint8_t { Once, PingPong, Restart };

class Tween {
 public:
  static constexpr int kForever = 0;

  Tween() = default;

  Tween& ease(Ease curve);
  // Seconds of game time before the tween starts to move; its start value is read then.
  Tween& delay(float seconds);
  Tween& once();
  Tween& pingPong(int trips = kForever);
  Tween& restart(int plays = kForever);
  // Runs inside the library's per-frame work when the tween has played out (never when it
  // is cancelled or its target goes away), so it may start or cancel tweens freely.
  template <class F>
  Tween& onComplete(F&& callback) {
    return setOnComplete(detail::InlineFunction<void()>(std::forward<F>(callback)));
  }

  TweenId id() const { return id_; }
  operator TweenId() const { return id_; }
  // The tween is still running (or waiting out its delay, or paused).
  bool active() const;

 private:
  friend class TweenLibrary;
  Tween(TweenLibrary* library, TweenId id) : library_(library), id_(id) {}
  Tween& setOnComplete(detail::InlineFunction<void()> callback);
  Tween& setLoop(TweenLoop loop, int cycles);

  TweenLibrary* library_ = nullptr;
  TweenId id_;
};

}  // namespace platform
