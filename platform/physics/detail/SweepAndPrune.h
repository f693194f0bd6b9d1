// SweepAndPrune: the broad phase. It keeps the world's proxies sorted by the low x of their
// bounds from one step to the next, so the nearly sorted list costs little to re-sort, and
// sweeps it for pairs whose bounds overlap. Only pairs with at least one trigger are of
// interest (solid pairs produce nothing). Buffers are kept between steps: a steady state
// allocates nothing. Owned by the physics world; main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/Geometry.h"

namespace platform::detail {

struct BroadProxy {
  Aabb bounds;
  bool live = false;
  bool trigger = false;
};

using ProxyPair = std::pair<std::uint32_t, std::uint32_t>;

class SweepAndPrune {
 public:
  // Replaces `pairs` with every pair of live proxies (by index) whose bounds overlap and
  // of which at least one is a trigger; each pair once, in no particular order.
  void findPairs(const std::vector<BroadProxy>& proxies, std::vector<ProxyPair>& pairs);

 private:
  // The bounds ride along so the sweep reads one array front to back.
  struct Entry {
    float minX, maxX, minY, maxY, minZ, maxZ;
    std::uint32_t proxy;
    bool trigger;
  };
  struct TriggerEntry {
    std::uint32_t position;  // in entries_
    float minX;
  };
  void sync(const std::vector<BroadProxy>& proxies);
  void sort();

  std::vector<Entry> entries_;
  std::vector<TriggerEntry> triggers_;  // the triggers among entries_, in the same order
  std::vector<std::uint8_t> member_;    // per proxy: has an entry
};

}  // namespace platform::detail
