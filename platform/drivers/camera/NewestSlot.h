// NewestSlot: hands the newest of a stream of values from one producer thread to one consumer
// thread without a lock (three buffers and one atomic index). The producer fills back() and
// publishes it; the consumer takes the newest published value, if any came since it last took
// one. Values published and replaced before the consumer took them are dropped. Neither side
// ever waits for the other.
#pragma once

#include <array>
#include <atomic>

namespace platform {

template <class T>
class NewestSlot {
 public:
  // Producer: the value being prepared. It keeps what it held when it was last used, so that
  // its storage is reused.
  T& back() { return slots_[back_]; }
  // Producer: makes back() the newest value. True when the value it replaces was never taken.
  bool publish() {
    const unsigned old = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel);
    back_ = old & kIndex;
    return (old & kFresh) != 0;
  }
  // Consumer: the newest value published since the last take, or null; valid until the next.
  T* take() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    const unsigned old = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = old & kIndex;
    return &slots_[front_];
  }

 private:
  static constexpr unsigned kIndex = 3;
  static constexpr unsigned kFresh = 4;
  std::array<T, 3> slots_{};
  unsigned back_ = 0;                // the producer's
  std::atomic<unsigned> middle_{1};  // shared: an index and whether it is fresh
  unsigned front_ = 2;               // the consumer's
};

}  // namespace platform
