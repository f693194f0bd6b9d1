// InlineFunction<R(A...)>: a move-only callable kept inside the object, never on the heap,
// so storing a tween's callback allocates nothing. A callable larger than the capacity is
// refused at compile time; wrap it in a std::function first, which fits (and allocates once,
// when it is made). Single-threaded like the tweens that hold it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::detail {

inline constexpr std::size_t kInlineFunctionCapacity = 48;

template <class Signature, std::size_t Capacity = kInlineFunctionCapacity>
class InlineFunction;

template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                     std::is_invocable_r_v<R, D&, A...>>>
  InlineFunction(F&& f) {  // NOLINT: implicit, so call sites pass lambdas directly
    static_assert(sizeof(D) <= Capacity,
                  "this callback captures too much to be kept inline: capture less (a pointer "
                  "or a Ref) or wrap it in a std::function");
    static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callbacks are not kept");
    static_assert(std::is_nothrow_move_constructible_v<D>,
                  "a callback must be nothrow movable to be kept inline");
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (f == nullptr) return;
    } else if constexpr (requires(const D& d) { static_cast<bool>(d); }) {
      if (!static_cast<bool>(f)) return;  // an empty std::function stays empty
    }
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      takeFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Calling an empty function is a no-op returning R{}.
  R operator()(A... args) {
    if (ops_ == nullptr) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return ops_->invoke(storage_, std::forward<A>(args)...);
  }
  void reset() {
    if (ops_ != nullptr) ops_->destroy(storage_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    R (*invoke)(void*, A&&...);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class D>
  static constexpr Ops kOps = {
      [](void* self, A&&... args) -> R {
        return std::invoke(*static_cast<D*>(self), std::forward<A>(args)...);
      },
      [](void* to, void* from) {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* self) { static_cast<D*>(self)->~D(); },
  };

  void takeFrom(InlineFunction& other) {
    if (other.ops_ == nullptr) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace platform::detail
