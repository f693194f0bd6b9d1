/*
 * Carries out the builder calls by looking the record up by id each time, because records move
 * within the library's pool. An empty or stale handle finds no record, and the chain simply goes
 * on.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenLibrary.h"

namespace platform {

Tween& Tween::ease(Ease curve) {
  if (auto* r = library_ ? library_->find(id_) : nullptr) r->ease = curve;
  return *this;
}

Tween& Tween::delay(float seconds) {
  // Only a tween that has not begun can still be held back.
  auto* r = library_ ? library_->find(id_) : nullptr;
  if (r != nullptr && !r->is(detail::TweenRecord::kStarted))
    r->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::once() {
  return setLoop(TweenLoop::Once, 1);
}

Tween& Tween::pingPong(int trips) {
  return setLoop(TweenLoop::PingPong, trips);
}

Tween& Tween::restart(int plays) {
  return setLoop(TweenLoop::Restart, plays);
}

Tween& Tween::setLoop(TweenLoop loop, int cycles) {
  if (auto* r = library_ ? library_->find(id_) : nullptr) {
    // Counts of zero or less become -1: the pass counts laps down only while the number is above
    // zero.
    r->setLoop(loop, cycles > 0 ? cycles : -1);
  }
  return *this;
}

Tween& Tween::setOnComplete(detail::InlineFunction<void()> callback) {
  // The id is checked first because callbacks are stored by slot, and a stale id's slot may
  // already serve another tween.
  if (library_ != nullptr && library_->find(id_) != nullptr) {
    library_->callbacks(id_.slot).onComplete = std::move(callback);
  }
  return *this;
}

bool Tween::active() const {
  return library_ != nullptr && library_->isActive(id_);
}

}  // namespace platform
