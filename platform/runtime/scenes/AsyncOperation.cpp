/*
 * Holds completion callbacks until the operation finishes, and turns its state into a wait that a
 * routine can yield.
 */
#include "platform/runtime/scenes/AsyncOperation.h"

namespace platform {

void AsyncOperation::onCompleted(std::function<void(AsyncOperation&)> callback) {
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperation::complete() {
  if (done_) return;
  progress_ = 1;
  done_ = true;
  // Done is already set here, so a callback registered from inside one of these runs at once.
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& c : callbacks) c(*this);
}

AnyWait AsyncOperation::asWait() {
  if (failed_) return AnyWait{WaitKind::NextFrame, 0, {}};
  if (done_) return AnyWait{WaitKind::NextFrame, 0, {}};
  return AnyWait{WaitKind::Until, 0, [this] { return done_; }};
}

}  // namespace platform
