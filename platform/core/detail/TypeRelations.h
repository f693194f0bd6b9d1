// TypeRelations: whether one component type derives from another, remembered per pair of type
// keys (Component::typeKey), so getComponent<T> pays for a dynamic_cast once per pair of types
// instead of once per component it passes. The answer for a pair never changes. Owned by the
// Context; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::detail {

class TypeRelations {
 public:
  enum class Answer : std::uint8_t { Unknown, Yes, No };

  Answer find(const void* type, const void* base) const {
    if (slots_.empty()) return Answer::Unknown;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(type, base, mask);; i = (i + 1) & mask) {
      const Entry& e = slots_[i];
      if (e.type == nullptr) return Answer::Unknown;
      if (e.type == type && e.base == base) return e.derives ? Answer::Yes : Answer::No;
    }
  }

  void remember(const void* type, const void* base, bool derives) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    if (place(slots_, Entry{type, base, derives})) ++used_;
  }

  std::size_t size() const { return used_; }

 private:
  struct Entry {
    const void* type = nullptr;
    const void* base = nullptr;
    bool derives = false;
  };

  static std::size_t slotOf(const void* type, const void* base, std::size_t mask) {
    std::uint64_t h =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9e3779b97f4a7c15ull;
    h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(base)) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & mask;
  }

  // False when the pair was there already.
  static bool place(std::vector<Entry>& slots, const Entry& entry) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = slotOf(entry.type, entry.base, mask);; i = (i + 1) & mask) {
      Entry& e = slots[i];
      if (e.type == nullptr) {
        e = entry;
        return true;
      }
      if (e.type == entry.type && e.base == entry.base) return false;
    }
  }

  void grow() {
    std::vector<Entry> bigger(slots_.empty() ? 64 : slots_.size() * 2);
    for (const Entry& e : slots_) {
      if (e.type != nullptr) place(bigger, e);
    }
    slots_.swap(bigger);
  }

  std::vector<Entry> slots_;  // open addressing; the size is a power of two
  std::size_t used_ = 0;
};

}  // namespace platform::detail
