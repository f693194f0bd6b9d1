// Ref<T>: a weak handle to an Object. It never dangles: once its target is destroyed it
// reads as empty, so "missing reference" and "destroyed object" are one test, `if (ref)`.
// Copying a Ref is cheap (one counter); the target is reached through one indirection.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/detail/Anchor.h"

namespace platform {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : anchor_(target ? target->anchor() : nullptr) { retain(); }
  Ref(T& target) : Ref(&target) {}

  Ref(const Ref& other) : anchor_(other.anchor_) { retain(); }
  Ref(Ref&& other) noexcept : anchor_(other.anchor_) { other.anchor_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : anchor_(other.anchor_) {
    retain();
  }

  Ref& operator=(const Ref& other) {
    if (anchor_ != other.anchor_) {
      Ref copy(other);
      swap(copy);
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      releaseAnchor();
      anchor_ = other.anchor_;
      other.anchor_ = nullptr;
    }
    return *this;
  }
  ~Ref() { releaseAnchor(); }

  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T to derive from platform::Object");
    return anchor_ ? static_cast<T*>(anchor_->target) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // A handle to the same target seen as U, empty when the target is not a U.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void reset() { releaseAnchor(); }
  void swap(Ref& other) noexcept { std::swap(anchor_, other.anchor_); }

  // Two handles are equal when they were made from the same object, alive or not.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return anchor_ == other.anchor_;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  template <class U>
  friend class Ref;

  void retain() {
    if (anchor_) anchor_->retain();
  }
  void releaseAnchor() {
    if (anchor_) anchor_->release();
    anchor_ = nullptr;
  }

  detail::Anchor* anchor_ = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;
template <class T>
Ref(T&) -> Ref<T>;

}  // namespace platform
