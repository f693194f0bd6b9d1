#include "platform/physics/detail/SweepAndPrune.h"

#include <algorithm>

namespace platform::detail {

void SweepAndPrune::sync(const std::vector<BroadProxy>& proxies) {
  if (member_.size() < proxies.size()) member_.resize(proxies.size(), 0);
  std::erase_if(entries_, [&](const Entry& e) {
    const bool keep = e.proxy < proxies.size() && proxies[e.proxy].live;
    if (!keep) member_[e.proxy] = 0;
    return !keep;
  });
  for (std::uint32_t i = 0; i < proxies.size(); ++i) {
    if (proxies[i].live && member_[i] == 0) {
      member_[i] = 1;
      entries_.push_back({0, 0, 0, 0, 0, 0, i, false});
    }
  }
  for (Entry& e : entries_) {
    const BroadProxy& p = proxies[e.proxy];
    e.minX = p.bounds.min.x;
    e.maxX = p.bounds.max.x;
    e.minY = p.bounds.min.y;
    e.maxY = p.bounds.max.y;
    e.minZ = p.bounds.min.z;
    e.maxZ = p.bounds.max.z;
    e.trigger = p.trigger;
  }
}

void SweepAndPrune::sort() {
  // Insertion sort is near linear on last step's order; give up on it when the order has
  // changed a lot (first fill, teleports) and sort from scratch instead.
  const std::size_t n = entries_.size();
  const std::size_t moveBudget = 8 * n + 64;
  std::size_t moves = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const Entry e = entries_[i];
    std::size_t j = i;
    while (j > 0 && entries_[j - 1].minX > e.minX) {
      entries_[j] = entries_[j - 1];
      --j;
      if (++moves > moveBudget) break;
    }
    entries_[j] = e;
    if (moves > moveBudget) {
      std::sort(entries_.begin(), entries_.end(),
                [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
      return;
    }
  }
}

namespace {
// Without short cuts: four cheap compares beat four hard-to-predict branches.
template <class E>
bool overlapYZ(const E& a, const E& b) {
  return static_cast<bool>(static_cast<int>(a.minY <= b.maxY) & static_cast<int>(b.minY <= a.maxY) &
                           static_cast<int>(a.minZ <= b.maxZ) & static_cast<int>(b.minZ <= a.maxZ));
}
}  // namespace

void SweepAndPrune::findPairs(const std::vector<BroadProxy>& proxies,
                              std::vector<ProxyPair>& pairs) {
  pairs.clear();
  sync(proxies);
  sort();
  const std::size_t n = entries_.size();
  triggers_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].trigger) {
      triggers_.push_back({static_cast<std::uint32_t>(i), entries_[i].minX});
    }
  }
  // A pair overlapping on x is (earlier, later) in sweep order, the later one starting
  // inside the earlier one's x range. Solid pairs are of no interest, so the two sweeps
  // below only walk what can involve a trigger.
  // Earlier is a trigger: walk everything that starts inside it.
  for (const TriggerEntry& t : triggers_) {
    const Entry& a = entries_[t.position];
    for (std::size_t j = t.position + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
      if (overlapYZ(a, entries_[j])) pairs.emplace_back(a.proxy, entries_[j].proxy);
    }
  }
  // Earlier is solid: walk the triggers that start inside it.
  std::size_t first = 0;  // the first trigger after the solid in sweep order
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& a = entries_[i];
    while (first < triggers_.size() && triggers_[first].position <= i) ++first;
    if (a.trigger) continue;
    for (std::size_t k = first; k < triggers_.size() && triggers_[k].minX <= a.maxX; ++k) {
      const Entry& b = entries_[triggers_[k].position];
      if (overlapYZ(a, b)) pairs.emplace_back(a.proxy, b.proxy);
    }
  }
}

}  // namespace platform::detail
