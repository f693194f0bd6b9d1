/*
 * Settles the content folder by trying places in a fixed order. A folder given as an option is
 * returned untested, the two beside the program count only with a build.json in them, and the
 * source tree's folder is the untested last resort.
 */
#include "apps/kitab/ContentFolder.h"

#include <system_error>

namespace kitab {

namespace {
std::filesystem::path programFolder(const char* argv0) {
  std::error_code ec;
  // On Linux this link names the running program even when the shell found it through PATH; argv0
  // serves only where the link cannot be read.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0, ec).parent_path();
}

bool isContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "build.json", ec);
}
}  // namespace

std::filesystem::path findContent(const std::optional<std::filesystem::path>& fromOption,
                                  const char* argv0) {
  if (fromOption) return *fromOption;
  const auto bin = programFolder(argv0);
  // For a program in /opt/bin the first place is /opt/share/kitab/content, once normalised.
  for (const auto& candidate : {bin / "../share/kitab/content", bin / "content"}) {
    if (isContent(candidate)) return candidate.lexically_normal();
  }
  return std::filesystem::path(KITAB_SOURCE_CONTENT_DIR);
}

}  // namespace kitab
