/*
 * Settles an operation once, with either an object or a reason, then runs the callbacks gathered
 * so far.
 */
#include "platform/packages/assets/InstantiateOperation.h"

#include <utility>

namespace platform {

void InstantiateOperation::onCompleted(std::function<void(InstantiateOperation&)> callback) {
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

AnyWait InstantiateOperation::asWait() {
  // Weak: a waiting routine must not read an operation that nobody holds any more.
  std::weak_ptr<InstantiateOperation> self = weak_from_this();
  return AnyWait{WaitKind::Until, 0, [self] {
                   auto op = self.lock();
                   // An expired operation counts as finished, or its routine would wait forever.
                   return !op || op->isDone();
                 }};
}

void InstantiateOperation::succeed(SceneObject& created) {
  // The first outcome stands; later ones are ignored.
  if (done_) return;
  result_ = Ref<SceneObject>(created);
  finish();
}

void InstantiateOperation::fail(std::string reason) {
  if (done_) return;
  failed_ = true;
  error_ = std::move(reason);
  finish();
}

void InstantiateOperation::finish() {
  // Set before the callbacks run, so one that registers another has it called at once.
  done_ = true;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& c : callbacks) c(*this);
}

}  // namespace platform
