// UncountedRef<T>: a weak handle that reads empty once its target is destroyed, as Ref<T> does,
// but is not counted as a reference: Object::isReferenced ignores it, so something that only
// watches an object (the render system following the resources it has seen) never keeps an
// unused asset from being released. Made from a Ref or an object; main thread only.
#pragma once

#include <type_traits>

#include "platform/core/Ref.h"

namespace platform {

template <class T>
class UncountedRef {
 public:
  UncountedRef() = default;
  explicit UncountedRef(T* target) : anchor_(target ? target->anchor() : nullptr) { retain(); }
  explicit UncountedRef(const Ref<T>& ref) : UncountedRef(ref.get()) {}

  UncountedRef(const UncountedRef& other) : anchor_(other.anchor_) { retain(); }
  UncountedRef(UncountedRef&& other) noexcept : anchor_(other.anchor_) { other.anchor_ = nullptr; }
  UncountedRef& operator=(UncountedRef other) noexcept {
    std::swap(anchor_, other.anchor_);
    return *this;
  }
  ~UncountedRef() { reset(); }

  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "UncountedRef<T> needs T to derive from Object");
    return anchor_ ? static_cast<T*>(anchor_->target) : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  // Whether it was made from this object (false once the object is gone).
  bool refersTo(const T* object) const { return object != nullptr && get() == object; }

  void reset() {
    if (anchor_) anchor_->releaseWatcher();
    anchor_ = nullptr;
  }

 private:
  void retain() {
    if (anchor_) anchor_->retainWatcher();
  }

  detail::Anchor* anchor_ = nullptr;
};

}  // namespace platform
