// Nearest and second-nearest neighbours of 32-byte binary descriptors by Hamming distance, by
// brute force over the whole set. OpenCV's own brute-force matcher takes several times as long
// for this descriptor size, and detection's time is mostly this search. Plain functions; any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::vision {

struct TwoNearest {
  int best = -1;  // index into the train set; -1 when it has fewer than two descriptors
  int bestDistance = 0;
  int secondDistance = 0;
};

// For each of `queryCount` query descriptors, its two nearest among `trainCount` train ones.
// Both arrays hold 32 bytes per descriptor.
void twoNearest(const std::uint8_t* query, std::size_t queryCount, const std::uint8_t* train,
                std::size_t trainCount, std::vector<TwoNearest>& out);

}  // namespace platform::vision
