// The shared block behind weak handles: made on the first Ref to an object, outlives the
// object while handles remain, and reads null once the object is gone.
#pragma once

#include <cstdint>

namespace platform {
class Object;
}

namespace platform::detail {

struct Anchor {
  Object* target = nullptr;
  std::uint32_t handles = 0;

  void retain() { ++handles; }
  void release() {
    if (--handles == 0) releaseLast();
  }
  // Out of line: frees the block when its object is gone too.
  void releaseLast();
};

}  // namespace platform::detail
