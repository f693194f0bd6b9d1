/*
 * Reads two PNG pictures, counts the pixels whose channels lie too far apart and turns that count
 * into a pass or a failure with a one-line message. compareWithGolden drives the work: it reads
 * the actual picture, then the golden, lets compareImages measure and withinTolerance judge.
 * Failures after the first read share one lambda that writes pictures out and returns the text
 * naming them. Pixels in memory are four bytes each, bottom row first, and are turned over only on
 * their way to a file. Nothing is kept between calls.
 */
#include "tests/golden/ImageCompare.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/assets/PngWriter.h"

namespace kitab::golden {

namespace {

// The largest channel difference of the pixel at (x, y) of both pictures (rows of both counted
// from the bottom).
int pixelDifference(const platform::PngPicture& a, const platform::PngPicture& b, int x, int y) {
  // Each picture is indexed with its own width, so (x, y) means the same place even when the sizes
  // differ: (0, 1) starts at byte 160 in a picture 40 wide and at 164 in one 41 wide. The caller
  // must keep x and y inside both, as nothing is checked here.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  const std::size_t j = (static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  int most = 0;
  for (std::size_t c = 0; c < 4; ++c) {
    // Alpha counts like the colours, and the channels are not summed: 8 off in three channels
    // gives 8, not 24.
    most =
        std::max(most, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[j + c])));
  }
  return most;
}

// The later index arithmetic relies on this: with exactly four bytes per pixel, each (x, y) inside
// the size is inside rgba. A 40x25 picture must hold 4000 bytes; an empty one fails.
bool wellFormed(const platform::PngPicture& p) {
  return p.width > 0 && p.height > 0 &&
         p.rgba.size() ==
             static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

// PngPicture keeps the bottom row first; PNG files keep the top row first.
platform::Status writePicture(const std::filesystem::path& file, const platform::PngPicture& p) {
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  std::vector<std::uint8_t> topFirst(p.rgba.size());
  for (int y = 0; y < p.height; ++y) {
    const auto from =
        p.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
    // Row y lands in row height - 1 - y, so in a picture 25 high row 0 becomes row 24.
    std::copy(from, from + static_cast<std::ptrdiff_t>(row),
              topFirst.begin() +
                  static_cast<std::ptrdiff_t>(static_cast<std::size_t>(p.height - 1 - y) * row));
  }
  return platform::writePng(file, p.width, p.height, topFirst);
}

std::string percent(double share) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(3) << share * 100.0 << " %";
  return out.str();
}

}  // namespace

ImageDifference compareImages(const platform::PngPicture& expected,
                              const platform::PngPicture& actual, const Tolerance& tolerance) {
  ImageDifference d;
  // The early return leaves sameSize false, which withinTolerance refuses.
  if (!wellFormed(expected) || !wellFormed(actual)) return d;
  d.sameSize = expected.width == actual.width && expected.height == actual.height;
  if (!d.sameSize) return d;
  d.pixels = static_cast<std::size_t>(expected.width) * static_cast<std::size_t>(expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const int diff = pixelDifference(expected, actual, x, y);
      // Taken over all pixels, also those within the tolerance, so the message can tell how near a
      // match was to the limit.
      d.largest = std::max(d.largest, diff);
      if (diff > tolerance.channel) ++d.differing;
    }
  }
  return d;
}

bool withinTolerance(const ImageDifference& difference, const Tolerance& tolerance) {
  // sameSize has to be tested as well, because share() is 0 when no pixels were compared and would
  // pass on its own. The limit is exclusive: 4 of 1000 pixels pass at 0.005, 5 do not. A share of
  // 0 would therefore refuse even identical pictures.
  return difference.sameSize && difference.share() < tolerance.share;
}

platform::PngPicture differenceImage(const platform::PngPicture& expected,
                                     const platform::PngPicture& actual,
                                     const Tolerance& tolerance) {
  platform::PngPicture out;
  if (!wellFormed(expected)) return out;
  out.width = expected.width;
  out.height = expected.height;
  out.rgba.resize(expected.rgba.size());
  const bool comparable = wellFormed(actual);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                             static_cast<std::size_t>(x)) *
                            4;
      // The loops already stay inside the expected picture, so only the actual one's bounds are
      // tested. The short circuit on the next line keeps pixelDifference from reading outside it.
      // Both pictures are laid over each other from the bottom left corner.
      const bool inside = comparable && x < actual.width && y < actual.height;
      const bool differs = !inside || pixelDifference(expected, actual, x, y) > tolerance.channel;
      if (differs) {
        out.rgba[i] = 255;
        out.rgba[i + 1] = 0;
        out.rgba[i + 2] = 0;
      } else {
        // The mean is halved so that it never exceeds 127 and the full red stands out: a pixel of
        // 100, 100, 100 becomes 50.
        const int grey = (expected.rgba[i] + expected.rgba[i + 1] + expected.rgba[i + 2]) / 3;
        const auto dim = static_cast<std::uint8_t>(grey / 2);
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = dim;
      }
      out.rgba[i + 3] = 255;
    }
  }
  return out;
}

GoldenResult compareWithGolden(const std::filesystem::path& golden,
                               const std::filesystem::path& actual,
                               const std::filesystem::path& outputFolder,
                               const Tolerance& tolerance) {
  GoldenResult r;
  platform::PngPicture have;
  // Read before the golden because the other failures write this picture out. Here there is
  // nothing to write, so both paths stay empty.
  if (platform::Status s = platform::readPngFile(actual, have); !s) {
    r.message = actual.string() + ": the actual picture cannot be read: " + s.error();
    return r;
  }
  const std::string stem = golden.stem().string();
  // Fills in r.actualCopy and r.difference as a side effect and returns the text to append to the
  // message. A null expected means no golden could be read, so no difference picture is made.
  const auto writeOut = [&](const platform::PngPicture* expected) {
    std::error_code ec;
    // The error code keeps this from throwing. It is not looked at, so what gets reported is the
    // outcome of the writes below.
    std::filesystem::create_directories(outputFolder, ec);
    r.actualCopy = outputFolder / (stem + ".actual.png");
    std::string written;
    if (platform::Status s = writePicture(r.actualCopy, have); !s) {
      written += "; the actual picture could not be written: " + s.error();
      // A path left in the result means its file was written; the text below and the callers go by
      // that.
      r.actualCopy.clear();
    }
    if (expected != nullptr) {
      r.difference = outputFolder / (stem + ".diff.png");
      if (platform::Status s =
              writePicture(r.difference, differenceImage(*expected, have, tolerance));
          !s) {
        written += "; the difference picture could not be written: " + s.error();
        r.difference.clear();
      }
    }
    if (!r.actualCopy.empty()) written += "; actual: " + r.actualCopy.string();
    if (!r.difference.empty()) written += "; difference: " + r.difference.string();
    return written;
  };

  platform::PngPicture want;
  if (platform::Status s = platform::readPngFile(golden, want); !s) {
    r.message = golden.string() + ": the golden picture cannot be read (" + s.error() +
                "; scripts/update-goldens.sh makes it)" + writeOut(nullptr);
    return r;
  }
  const ImageDifference d = compareImages(want, have, tolerance);
  if (!d.sameSize) {
    r.message = golden.string() + ": the golden is " + std::to_string(want.width) + "x" +
                std::to_string(want.height) + ", the actual picture " + std::to_string(have.width) +
                "x" + std::to_string(have.height) + writeOut(&want);
    return r;
  }
  const std::string measured = percent(d.share()) + " of the pixels differ by more than " +
                               std::to_string(tolerance.channel) + "/255 (at most " +
                               std::to_string(d.largest) + "/255; limit " +
                               percent(tolerance.share) + ")";
  // A match returns without calling writeOut, so the output folder is not even created.
  if (withinTolerance(d, tolerance)) {
    r.passed = true;
    r.message = golden.string() + ": matches: " + measured;
    return r;
  }
  r.message = golden.string() + ": differs: " + measured + writeOut(&want);
  return r;
}

}  // namespace kitab::golden
