/*
 * Finds the two closest train descriptors for each query by comparing it with the whole train set.
 * The byte arrays are first copied into 64-bit words, then one scan per query counts differing
 * bits and writes its result at the query's own index.
 */
#include "platform/ar/vision/HammingMatch.h"

#include <cstring>

namespace platform::vision {

namespace {

struct Words {
  std::uint64_t w[4];
};

// Built twice, with the popcount instruction and without; the loader picks what the CPU has.
__attribute__((target_clones("popcnt", "default"))) void searchAll(const Words* query,
                                                                   std::size_t queryCount,
                                                                   const Words* train,
                                                                   std::size_t trainCount,
                                                                   TwoNearest* out) {
  for (std::size_t q = 0; q < queryCount; ++q) {
    const Words a = query[q];
    // One above the largest possible distance of 256 bits, so the first train descriptor replaces
    // it.
    int best = 257;
    int second = 257;
    int bestIndex = -1;
    for (std::size_t t = 0; t < trainCount; ++t) {
      const Words& b = train[t];
      const int d = __builtin_popcountll(a.w[0] ^ b.w[0]) + __builtin_popcountll(a.w[1] ^ b.w[1]) +
                    __builtin_popcountll(a.w[2] ^ b.w[2]) + __builtin_popcountll(a.w[3] ^ b.w[3]);
      // Distances 40, 30, 35 leave best 30 and second 35; on a tie for best the earlier index
      // stays.
      if (d < second) {
        if (d < best) {
          second = best;
          best = d;
          bestIndex = static_cast<int>(t);
        } else {
          second = d;
        }
      }
    }
    // A lone train descriptor has no runner-up to compare with, so its index is withheld.
    out[q] = TwoNearest{trainCount >= 2 ? bestIndex : -1, best, second};
  }
}

std::vector<Words> asWords(const std::uint8_t* bytes, std::size_t count) {
  std::vector<Words> out(count);
  // Copying avoids reading 64-bit words through a byte pointer that may not be aligned for them.
  if (count > 0) std::memcpy(out.data(), bytes, count * sizeof(Words));
  return out;
}

}  // namespace

void twoNearest(const std::uint8_t* query, std::size_t queryCount, const std::uint8_t* train,
                std::size_t trainCount, std::vector<TwoNearest>& out) {
  out.assign(queryCount, TwoNearest{});
  if (queryCount == 0 || trainCount == 0) return;
  const std::vector<Words> q = asWords(query, queryCount);
  const std::vector<Words> t = asWords(train, trainCount);
  searchAll(q.data(), queryCount, t.data(), trainCount, out.data());
}

}  // namespace platform::vision
