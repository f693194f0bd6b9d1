// ContentRoot: the folder scene data and assets come from. Every name that comes from data
// (a scene name, an asset path) goes through here before it reaches the file system, and
// anything that would leave the folder — an absolute path, "..", a link pointing outside —
// is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Status.h"

namespace platform {

class ContentRoot {
 public:
  explicit ContentRoot(std::filesystem::path root);

  const std::filesystem::path& path() const { return root_; }

  // The file a relative content path ("scenes/hub.json") names, or an error saying why
  // the path is refused.
  Status resolve(std::string_view relative, std::filesystem::path& out) const;

  // A scene name: one path element, no separators, not "." or "..", no control characters.
  static bool isSceneName(std::string_view name);

 private:
  std::filesystem::path root_;       // as given
  std::filesystem::path canonical_;  // with links resolved, for the containment check
};

}  // namespace platform
