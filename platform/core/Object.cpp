/*
 * The first handle taken creates the anchor, which outlives the object while handles or watchers
 * remain. detachHandles clears its target, so they read empty, and whichever side lets go last
 * deletes it.
 */
#include "platform/core/Object.h"

#include "platform/core/detail/Anchor.h"

namespace platform {

void detail::Anchor::releaseLast() {
  if (target == nullptr && handles == 0 && watchers == 0) delete this;
}

Object::~Object() {
  detachHandles();
}

bool Object::isReferenced() const {
  return anchor_ != nullptr && anchor_->handles > 0;
}

void Object::detachHandles() {
  if (anchor_ == nullptr) return;
  anchor_->target = nullptr;
  if (anchor_->handles == 0 && anchor_->watchers == 0) delete anchor_;
  anchor_ = nullptr;
}

detail::Anchor* Object::anchor() const {
  if (anchor_ == nullptr) {
    anchor_ = new detail::Anchor;
    anchor_->target = const_cast<Object*>(this);
  }
  return anchor_;
}

}  // namespace platform
