// TargetLibrary: the printed pages the tracker can recognise, read once from a folder of
// `<name>.png` reference images (each with an optional page file `<name>.json` giving its
// printed width in metres and its virtual buttons) and described for detection, the
// descriptions cached on disk by the image's content; each button's pattern is made from the
// description's picture of the page. Immutable once loaded and shared by the trackers that use it;
// any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/PrintedPage.h"
#include "platform/ar/vision/ButtonCover.h"
#include "platform/ar/vision/GreyImage.h"
#include "platform/ar/vision/TargetDescription.h"

namespace platform {

class Log;

inline constexpr double kDefaultPrintedWidth = 0.21;  // metres: an A4 page, portrait
inline constexpr std::size_t kMaxTargetImageBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxTargetCacheBytes = std::size_t{4} << 20;

struct PageTarget {
  std::string name;
  double printedWidth = kDefaultPrintedWidth;
  TargetDescription description;
  std::vector<ButtonPattern> buttons;  // in the page file's order
};

class TargetLibrary {
 public:
  // Every target of `folder`, in name order. A target whose image cannot be read or is too
  // plain to recognise is one log line and left out; a page file's faults are log lines, a
  // bad width giving way to the default and bad buttons leaving the page with none. With an empty
  // `cacheFolder` nothing is cached; otherwise descriptions are kept there as `<name>.<hash>.bin`
  // (the hash of the image file's bytes), and a cache file that is damaged is rebuilt.
  static std::shared_ptr<const TargetLibrary> load(const std::filesystem::path& folder,
                                                   const std::filesystem::path& cacheFolder,
                                                   Log& log);
  // Targets made in memory (tests, tools): each image described afresh; plain ones left out
  // with a log line.
  struct Source {
    std::string name;
    GreyImage image;
    double printedWidth = kDefaultPrintedWidth;
    std::vector<PageButton> buttons{};  // optional
  };
  static std::shared_ptr<const TargetLibrary> fromImages(const std::vector<Source>& sources,
                                                         Log& log);

  std::size_t count() const { return targets_.size(); }
  std::vector<std::string> names() const;
  const PageTarget& target(std::size_t index) const { return targets_[index]; }
  const std::string& name(std::size_t index) const { return targets_[index].name; }
  double printedWidth(std::size_t index) const { return targets_[index].printedWidth; }
  int referenceWidth(std::size_t index) const { return targets_[index].description.referenceWidth; }
  int referenceHeight(std::size_t index) const {
    return targets_[index].description.referenceHeight;
  }

 private:
  std::vector<PageTarget> targets_;
};

// The description of one reference image; false (with `why`) when it is too plain.
bool describeReferencePage(const GreyImage& page, TargetDescription& out, std::string& why);

}  // namespace platform
