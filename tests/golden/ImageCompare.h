// The picture tests' comparison: how far a screenshot is from its golden picture, within a
// tolerance that lets a different build of the software rasteriser pass (a pixel differs when
// its largest channel difference exceeds 8/255; fewer than 0.5 % of the pixels may differ),
// and, when it is beyond it, the actual picture and a picture of the differences written to a
// folder for a person to look at. Stateless; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/assets/PngAsset.h"

namespace kitab::golden {

struct Tolerance {
  int channel = 8;       // out of 255: a larger difference in any channel makes a pixel differ
  double share = 0.005;  // the share of pixels that may differ, exclusive
};

struct ImageDifference {
  bool sameSize = false;
  std::size_t pixels = 0;     // compared
  std::size_t differing = 0;  // beyond the tolerance's channel difference
  int largest = 0;            // the largest channel difference seen
  double share() const {
    return pixels == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(pixels);
  }
};

ImageDifference compareImages(const platform::PngPicture& expected,
                              const platform::PngPicture& actual, const Tolerance& tolerance);
bool withinTolerance(const ImageDifference& difference, const Tolerance& tolerance);

// The expected picture dimmed to grey with each differing pixel drawn red, at the expected
// picture's size (where the two sizes differ, what lies outside the actual one is red).
platform::PngPicture differenceImage(const platform::PngPicture& expected,
                                     const platform::PngPicture& actual,
                                     const Tolerance& tolerance);

struct GoldenResult {
  bool passed = false;
  std::string message;               // one line: what was compared and how it came out
  std::filesystem::path actualCopy;  // written on failure: <stem>.actual.png
  std::filesystem::path difference;  // written on failure when the golden was read: <stem>.diff.png
};

// Compares the PNG `actual` with the PNG `golden`. On failure (beyond the tolerance, another
// size, a golden that cannot be read) writes the actual picture and, when there is a golden to
// compare with, the difference picture into `outputFolder` (made if needed), named after the
// golden, and names both in the message.
GoldenResult compareWithGolden(const std::filesystem::path& golden,
                               const std::filesystem::path& actual,
                               const std::filesystem::path& outputFolder,
                               const Tolerance& tolerance = {});

}  // namespace kitab::golden
