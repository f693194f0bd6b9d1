/*
 * Builds the set of recognisable pages from a folder of PNG files or from pictures in memory. For
 * a folder, each file's bytes are read and hashed, and the hash picks a cache file; if that
 * decodes, image decoding and feature detection are skipped, otherwise the picture is decoded,
 * described and cached. The page file is read after that in both cases, because button patterns
 * are cut from the description's thumbnail. A page that fails is logged and skipped, so library
 * indexes count only the pages that were kept.
 */
#include "platform/ar/vision/TargetLibrary.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <system_error>
#include <utility>

#include "platform/ar/vision/FeatureSettings.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/data/JsonFile.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kThumbnailWidth = 320;  // about the widest a page is seen at in a working frame

// The PNG's own size from its header, so that a file claiming a huge picture is refused before
// anything is decoded. False when it does not start as a PNG does.
bool pngSize(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 24 bytes are the 8-byte signature, the first chunk's length and type at 8 and 12, and the
  // width and height at 16 and 20.
  if (bytes.size() < 24) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
  }
  if (bytes.compare(12, 4, "IHDR") != 0) return false;
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    // PNG stores its numbers high byte first, so 00 00 04 B0 gives 1200.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  width = word(16);
  height = word(20);
  return true;
}

// The hash is padded with zeros to sixteen digits; isOtherCacheOf relies on that fixed length to
// recognise these names.
std::string cacheFileName(const std::string& name, std::uint64_t hash) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  return name + "." + hex + ".bin";
}

bool isOtherCacheOf(const std::string& file, const std::string& name, const std::string& keep) {
  // <name>.<16 hex digits>.bin, and not the one in use.
  if (file == keep || file.size() != name.size() + 1 + 16 + 4) return false;
  if (file.compare(0, name.size(), name) != 0 || file[name.size()] != '.') return false;
  if (file.compare(file.size() - 4, 4, ".bin") != 0) return false;
  return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(name.size()) + 1, file.end() - 4,
                     [](char c) { return std::isxdigit(c) != 0; });
}

// Writes under a ".part" name and renames afterwards, so the final name is not used while the
// bytes are still being written. Nothing is returned: the caller already holds the description and
// goes on with it whether or not it was cached.
void writeCache(const fs::path& folder, const std::string& file, const std::string& name,
                const std::string& bytes, Log& log) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path target = folder / file;
  const fs::path partial = folder / (file + ".part");
  {
    // The block around this stream closes the file before the rename below.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      log.warning("page target " + name + ": its description cannot be cached in " +
                  folder.string());
      fs::remove(partial, ec);
      return;
    }
  }
  // Takes the place of a file already there under this name, such as one that failed to decode.
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    return;
  }
  // Descriptions of earlier versions of this image are of no more use.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string other = entry.path().filename().string();
    if (isOtherCacheOf(other, name, file)) fs::remove(entry.path(), ec);
  }
}

struct PageFile {
  double width = kDefaultPrintedWidth;
  std::vector<PageButton> buttons;
};

// Having no page file is normal and gives the default width and no buttons without a log line.
// When there is one, faults are gathered first and logged at the end, and the page itself is kept
// whatever they are.
PageFile readPageFile(const fs::path& jsonFile, Log& log) {
  PageFile page;
  std::error_code ec;
  if (!fs::exists(jsonFile, ec)) return page;
  DataFaults faults(jsonFile.string());
  // Kept apart from the other faults because each list is logged with its own note on what the
  // fault leads to.
  DataFaults buttonFaults(jsonFile.string());
  nlohmann::json document;
  if (readJsonFile(jsonFile, document, faults)) {
    if (!document.is_object()) {
      faults.add("", "expects an object such as {\"width\": 0.21}");
    } else {
      if (document.contains("width")) {
        const nlohmann::json& value = document["width"];
        // The type is tested before the value is taken, since asking the JSON library for a double
        // from a string or an object throws.
        const double w = value.is_number() ? value.get<double>() : -1.0;
        // A printed page between a centimetre and ten metres wide.
        if (!value.is_number() || !std::isfinite(w) || w < 0.01 || w > 10.0) {
          faults.add("/width", "expects the printed width in metres, from 0.01 to 10");
        } else {
          page.width = w;
        }
      }
      readPageButtons(document, page.buttons, buttonFaults);
    }
  }
  for (const DataFault& fault : faults.all()) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", kDefaultPrintedWidth);
    log.warning(fault.text() + " (the width " + shown + " m is used)");
  }
  for (const DataFault& fault : buttonFaults.all()) {
    log.warning(fault.text() + " (the page has no buttons)");
  }
  return page;
}

// Patterns are made from the description's picture, so that a cached description gives the
// same ones as a fresh one.
std::vector<ButtonPattern> buttonPatterns(const std::vector<PageButton>& buttons,
                                          const TargetDescription& description) {
  std::vector<ButtonPattern> out;
  // Leaves before the thumbnail is copied, as a page without buttons has no use for it.
  if (buttons.empty()) return out;
  GreyImage picture;
  picture.width = description.thumbnailWidth;
  picture.height = description.thumbnailHeight;
  picture.pixels = description.thumbnail;
  for (const PageButton& b : buttons) out.push_back(makeButtonPattern(b, picture));
  return out;
}

// The bare 0 and 2 are ORB's first pyramid level and the number of points compared for each
// descriptor element. ORB's descriptors are 32 bytes a row, which the copying in
// describeReferencePage depends on.
cv::Ptr<cv::ORB> referenceOrb() {
  return cv::ORB::create(vision::kFeaturesPerReferenceWidth, vision::kScaleFactor,
                         vision::kReferenceLevels, vision::kEdgeThreshold, 0, 2,
                         cv::ORB::FAST_SCORE, vision::kPatchSize, vision::kFastThreshold);
}

}  // namespace

// Detects features in the page at several widths and maps them all back to reference pixels, so
// one list covers the page seen near and far. The result is built in a local description and moved
// out only on success; on failure only the reason is set.
bool describeReferencePage(const GreyImage& page, TargetDescription& out, std::string& why) {
  if (page.empty() || page.width > kMaxTargetSide || page.height > kMaxTargetSide ||
      page.pixels.size() != static_cast<std::size_t>(page.width) * page.height) {
    why = "is empty or larger than " + std::to_string(kMaxTargetSide) + " pixels a side";
    return false;
  }
  // This matrix borrows the caller's pixels without copying them, which is why the pixel count is
  // checked first. The const is cast away only because the constructor asks for it, so nothing may
  // write through this matrix.
  const cv::Mat reference(page.height, page.width, CV_8U,
                          const_cast<std::uint8_t*>(page.pixels.data()));
  TargetDescription d;
  d.referenceWidth = page.width;
  d.referenceHeight = page.height;
  cv::Ptr<cv::ORB> orb = referenceOrb();
  std::vector<cv::Mat> descriptorBlocks;
  bool usedWhole = false;
  for (int wanted : vision::kReferenceWidths) {
    // A reference smaller than a wanted width is described once at its own size.
    const int width = std::min(wanted, page.width);
    if (width == page.width) {
      // On a page 500 pixels wide, wanted widths of 640 and 800 would both come down to 500, and a
      // second pass would only add every keypoint twice.
      if (usedWhole) continue;
      usedWhole = true;
    }
    const double s = static_cast<double>(width) / page.width;
    const int height = std::max(1, static_cast<int>(std::lround(page.height * s)));
    cv::Mat level;
    if (width == page.width) {
      // A real copy, because the blur below works in place and would otherwise change the caller's
      // picture.
      level = reference.clone();
    } else {
      cv::resize(reference, level, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    }
    // Camera frames are never sharp; a little blur keeps the two alike.
    cv::GaussianBlur(level, level, cv::Size(0, 0), 0.7);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(level, cv::noArray(), keypoints, descriptors);
    // Skipping both lists together keeps the keypoints and the descriptor rows in step.
    if (keypoints.empty() || descriptors.empty()) continue;
    const double sx = static_cast<double>(page.width) / width;
    // Taken from the rounded height and not from the width's scale: a page of 1000 by 1415 at
    // width 320 becomes 453 high, so the two factors differ slightly.
    const double sy = static_cast<double>(page.height) / height;
    for (const cv::KeyPoint& k : keypoints) {
      // The half-pixel shifts are needed because pixel centres are at whole numbers. With a page
      // twice as wide as the level, x = 10 maps to 10.5 * 2 - 0.5 = 20.5, the middle of reference
      // pixels 20 and 21.
      d.keypoints.push_back(TargetKeypoint{static_cast<float>((k.pt.x + 0.5) * sx - 0.5),
                                           static_cast<float>((k.pt.y + 0.5) * sy - 0.5)});
    }
    descriptorBlocks.push_back(descriptors);
  }
  if (d.keypoints.size() < static_cast<std::size_t>(vision::kMinTargetFeatures)) {
    why = "has too few features to be recognised (" + std::to_string(d.keypoints.size()) + ")";
    return false;
  }
  // The decoder refuses more keypoints than this. The surplus falls off the end, so it comes from
  // the widths handled last.
  if (d.keypoints.size() > kMaxTargetKeypoints) d.keypoints.resize(kMaxTargetKeypoints);
  for (const cv::Mat& block : descriptorBlocks) {
    for (int r = 0; r < block.rows; ++r) {
      // Stops at the trimmed keypoint count, so that row i still belongs to keypoint i. The break
      // leaves only the inner loop, but later blocks then stop at their first row.
      if (d.descriptors.size() >= d.keypoints.size() * kDescriptorBytes) break;
      d.descriptors.insert(d.descriptors.end(), block.ptr<std::uint8_t>(r),
                           block.ptr<std::uint8_t>(r) + kDescriptorBytes);
    }
  }
  d.thumbnailWidth = std::min(kThumbnailWidth, page.width);
  // Keeps the page's proportions where it can: 1000 by 1400 gives 320 by 448. A page of 500 by
  // 2000 would give 1280, so it is held at 640 and its thumbnail is squashed in height.
  d.thumbnailHeight = std::clamp(static_cast<int>(std::lround(static_cast<double>(page.height) *
                                                              d.thumbnailWidth / page.width)),
                                 1, kMaxThumbnailSide);
  cv::Mat thumb;
  cv::resize(reference, thumb, cv::Size(d.thumbnailWidth, d.thumbnailHeight), 0, 0, cv::INTER_AREA);
  // The matrix was just allocated by the resize, so its rows lie without gaps and the whole range
  // is pixels.
  d.thumbnail.assign(thumb.datastart, thumb.dataend);
  out = std::move(d);
  return true;
}

std::shared_ptr<const TargetLibrary> TargetLibrary::load(const fs::path& folder,
                                                         const fs::path& cacheFolder, Log& log) {
  auto library = std::make_shared<TargetLibrary>();
  std::error_code ec;
  std::vector<fs::path> images;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // The comparison is exact, so a file ending in ".PNG" is not picked up.
    if (entry.path().extension() == ".png") images.push_back(entry.path());
  }
  if (ec) log.warning("page targets: cannot list " + folder.string());
  // Directory order is unspecified; sorting gives the same indexes on each run over the same
  // usable files.
  std::sort(images.begin(), images.end());
  for (const fs::path& image : images) {
    const std::string name = image.stem().string();
    const std::string shown = image.filename().string();
    std::string bytes;
    if (Status read = readRegularFile(image, bytes, kMaxTargetImageBytes); !read) {
      log.warning("page target " + shown + ": " + read.error() + "; left out");
      continue;
    }
    PageTarget target;
    target.name = name;
    // Hashing the file's bytes means an edited image looks for a different cache name, so dates
    // need not be compared.
    const std::uint64_t hash = fnv1a64(bytes);
    const std::string cacheName = cacheFileName(name, hash);
    bool cached = false;
    if (!cacheFolder.empty()) {
      std::string cache;
      // A cache file that is absent, damaged or of another description version ends up the same
      // way, as not cached, and the page is described again.
      cached = readRegularFile(cacheFolder / cacheName, cache, kMaxTargetCacheBytes).isOk() &&
               decodeTargetDescription(cache, vision::kDescriptionVersion, target.description);
    }
    if (!cached) {
      std::uint32_t width = 0;
      std::uint32_t height = 0;
      if (!pngSize(bytes, width, height)) {
        log.warning("page target " + shown + ": is not a PNG image; left out");
        continue;
      }
      if (width < 1 || height < 1 || width > kMaxTargetSide || height > kMaxTargetSide) {
        log.warning("page target " + shown + ": is larger than " + std::to_string(kMaxTargetSide) +
                    " pixels a side; left out");
        continue;
      }
      cv::Mat grey;
      try {
        const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8U, bytes.data());
        grey = cv::imdecode(raw, cv::IMREAD_GRAYSCALE);
      } catch (const cv::Exception&) {
        grey.release();
      }
      // The size limits were checked on the header's numbers, so the decoded picture must have
      // just those. An exception from the decoder arrives here as an empty matrix.
      if (grey.empty() || grey.type() != CV_8U || grey.cols != static_cast<int>(width) ||
          grey.rows != static_cast<int>(height)) {
        log.warning("page target " + shown + ": is not a readable PNG image; left out");
        continue;
      }
      GreyImage page;
      page.width = grey.cols;
      page.height = grey.rows;
      page.pixels.assign(grey.datastart, grey.dataend);
      std::string why;
      if (!describeReferencePage(page, target.description, why)) {
        log.warning("page target " + shown + ": " + why + "; left out");
        continue;
      }
      // Reached only after a successful description, so a page that is too plain is tried again on
      // each load.
      if (!cacheFolder.empty()) {
        writeCache(cacheFolder, cacheName, name,
                   encodeTargetDescription(target.description, vision::kDescriptionVersion), log);
      }
    }
    // Read even when the description came from the cache, so a changed width or button takes
    // effect without touching the cached file.
    const PageFile pageFile = readPageFile(folder / (name + ".json"), log);
    target.printedWidth = pageFile.width;
    target.buttons = buttonPatterns(pageFile.buttons, target.description);
    library->targets_.push_back(std::move(target));
  }
  return library;
}

// Keeps the order of the sources, less those left out, and uses neither page files nor the cache.
std::shared_ptr<const TargetLibrary> TargetLibrary::fromImages(const std::vector<Source>& sources,
                                                               Log& log) {
  auto library = std::make_shared<TargetLibrary>();
  for (const Source& source : sources) {
    PageTarget target;
    target.name = source.name;
    target.printedWidth = source.printedWidth;
    std::string why;
    if (!describeReferencePage(source.image, target.description, why)) {
      log.warning("page target " + source.name + ": " + why + "; left out");
      continue;
    }
    target.buttons = buttonPatterns(source.buttons, target.description);
    library->targets_.push_back(std::move(target));
  }
  return library;
}

std::vector<std::string> TargetLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(targets_.size());
  for (const PageTarget& t : targets_) out.push_back(t.name);
  return out;
}

}  // namespace platform
