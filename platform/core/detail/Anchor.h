// The shared block behind weak handles: made on the first handle to an object, outlives the
// object while handles remain, and reads null once the object is gone. Ref<T> handles count
// as references (Object::isReferenced); UncountedRef<T> handles only keep the block alive.
#pragma once

#include <cstdint>

namespace platform {
class Object;
}

namespace platform::detail {

struct Anchor {
  Object* target = nullptr;
  std::uint32_t handles = 0;
  std::uint32_t watchers = 0;

  void retain() { ++handles; }
  void release() {
    if (--handles == 0) releaseLast();
  }
  void retainWatcher() { ++watchers; }
  void releaseWatcher() {
    if (--watchers == 0) releaseLast();
  }
  // Out of line: frees the block when its object and every handle are gone.
  void releaseLast();
};

}  // namespace platform::detail
