// SampleStream: where a streamed clip's samples come from: a decoder that reads any stretch of
// the clip's frames on demand, so a long sound (music, narration) is held compressed and only
// a window of it is ever decoded. Owned by its clip; main thread only.
#pragma once

#include <cstddef>

namespace platform {

class SampleStream {
 public:
  virtual ~SampleStream() = default;
  // Decodes the interleaved frames [first, first + count) into `out` (room for count frames);
  // returns how many it wrote, fewer at the clip's end or where the data fails (the rest is
  // then silence).
  virtual std::size_t read(std::size_t first, float* out, std::size_t count) = 0;
};

}  // namespace platform
