// Routine: a stepped routine written as a C++20 coroutine. A routine owns its coroutine
// frame (move-only, exactly one owner); once started, the engine's scheduler owns it and
// resumes it when what it waits for is due. Inside a routine, `co_await` takes:
//   WaitSeconds{s}  game-time seconds (never resumes in the frame it started waiting)
//   NextFrame{}     the next frame's routine pass
//   EndOfFrame{}    the end of this frame, after drawing
//   WaitUntil{f}    the first routine pass in which f() is true
//   a Routine       runs it to its end (its first step at once), then goes on
//   an AsyncOperation (runtime) until it is done
// This header describes the waits only; the scheduler lives with the engine.
//
// Frames: a coroutine that takes a component by reference (every member coroutine of a
// component does) draws its frame from the frame pool of that component's engine, so a
// start reuses the memory of a routine that ended; any other frame comes from the heap.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/detail/RoutineFrames.h"

namespace platform {

class Component;
class Routine;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, Until, Child };

struct WaitSeconds {
  float seconds = 0;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

// Any of the waits above, as a value: what asynchronous operations hand a routine.
struct AnyWait {
  WaitKind kind = WaitKind::NextFrame;
  float seconds = 0;
  std::function<bool()> condition;
};

namespace detail {
template <class T>
inline constexpr bool kAlwaysFalse = false;

// The frame pool of the engine the component belongs to; null when there is none.
RoutineFrames* routineFramesOf(const Component& component) noexcept;

// The pool of the first argument that is a component, if any.
template <class... Args>
RoutineFrames* routineFramesFor(const Args&... args) noexcept {
  const Component* owner = nullptr;
  auto consider = [&owner]<class T>(const T& arg) {
    if constexpr (std::is_base_of_v<Component, T>) {
      if (owner == nullptr) owner = &arg;
    }
  };
  (consider(args), ...);
  return owner != nullptr ? routineFramesOf(*owner) : nullptr;
}
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    // Out of line, so a routine that never waits on a condition keeps a small frame.
    std::unique_ptr<std::function<bool()>> condition;
    Handle child;  // set while waiting on a nested routine not yet started
    std::exception_ptr failure;

    // The coroutine's arguments, the object first for a member coroutine, pick the pool.
    template <class... Args>
    static void* operator new(std::size_t size, const Args&... args) {
      return detail::RoutineFrames::allocate(detail::routineFramesFor(args...), size);
    }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::RoutineFrames::deallocate(frame, size);
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // The scheduler runs the first step when it takes the routine.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Ended: it waits for nothing any more (the scheduler reads this instead of done()).
    std::suspend_always final_suspend() noexcept {
      wait = WaitKind::None;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }

    struct Suspend {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };

    Suspend await_transform(WaitSeconds w) noexcept {
      wait = WaitKind::Seconds;
      seconds = w.seconds;
      return {};
    }
    Suspend await_transform(NextFrame) noexcept {
      wait = WaitKind::NextFrame;
      return {};
    }
    Suspend await_transform(EndOfFrame) noexcept {
      wait = WaitKind::EndOfFrame;
      return {};
    }
    Suspend await_transform(WaitUntil w) {
      wait = WaitKind::Until;
      condition = std::make_unique<std::function<bool()>>(std::move(w.condition));
      return {};
    }
    Suspend await_transform(AnyWait w) {
      wait = w.kind;
      seconds = w.seconds;
      if (w.kind == WaitKind::Until) {
        condition = std::make_unique<std::function<bool()>>(std::move(w.condition));
      }
      return {};
    }
    Suspend await_transform(Routine&& nested) noexcept;
    // Anything that can describe itself as a wait (the runtime's asynchronous operations),
    // by reference or through a pointer.
    template <class T>
    requires requires(T& t) { t.asWait(); }
    Suspend await_transform(T& awaitable) noexcept { return await_transform(awaitable.asWait()); }
    template <class T>
    requires requires(T& t) { t->asWait(); }
    Suspend await_transform(T& pointer) noexcept { return await_transform(pointer->asWait()); }
    template <class T>
    Suspend await_transform(T&&) noexcept {
      static_assert(detail::kAlwaysFalse<T>,
                    "co_await in a Routine takes WaitSeconds{s}, NextFrame{}, EndOfFrame{}, "
                    "WaitUntil{condition}, another Routine or an asynchronous operation");
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame over; the caller becomes its owner.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline Routine::promise_type::Suspend Routine::promise_type::await_transform(
    Routine&& nested) noexcept {
  wait = WaitKind::Child;
  child = nested.release();
  return {};
}

}  // namespace platform
