/*
 * Checks names taken from data and turns content paths into file paths under one root folder.
 * resolve first judges the text of the path, then joins it to the root and compares the
 * link-resolved result with the canonical root computed once in the constructor.
 */
#include "platform/data/ContentRoot.h"

#include <system_error>

namespace platform {

namespace {
bool hasControlCharacter(std::string_view s) {
  // Unsigned, so bytes of 0x80 and above, as in UTF-8 names, do not compare as negative and get
  // refused.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// True when `inner` is `outer` or lies below it (both already normalised).
bool within(const std::filesystem::path& outer, const std::filesystem::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    // Compares whole elements, not characters: "/data/content2" is not within "/data/content",
    // though the text begins alike.
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}
}  // namespace

ContentRoot::ContentRoot(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  canonical_ = std::filesystem::weakly_canonical(root_, ec);
  if (ec) canonical_ = root_.lexically_normal();
}

bool ContentRoot::isSceneName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return false;
  }
  return !hasControlCharacter(name);
}

Status ContentRoot::resolve(std::string_view relative, std::filesystem::path& out) const {
  const std::string quoted = "'" + std::string(relative) + "'";
  if (relative.empty()) return Status::fail("an empty content path");
  if (hasControlCharacter(relative)) return Status::fail(quoted + " has control characters");
  if (relative.find('\\') != std::string_view::npos) {
    return Status::fail(quoted + " uses '\\'; content paths use '/'");
  }
  const std::filesystem::path given(relative);
  if (given.is_absolute() || given.has_root_name() || relative.front() == '/') {
    return Status::fail(quoted + " is absolute; content paths are relative to the content folder");
  }
  for (const auto& part : given) {
    // Refused wherever it stands, so "a/../b.json" fails although it would end up inside the
    // folder.
    if (part == "..") return Status::fail(quoted + " leaves the content folder");
  }
  const std::filesystem::path joined = (root_ / given).lexically_normal();
  // Links inside the folder may point anywhere: judge where the path really leads.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(joined, ec);
  if (!ec && !within(canonical_, real)) return Status::fail(quoted + " leaves the content folder");
  // Hands out the joined path with its links unresolved; the resolved one serves only the
  // comparison.
  out = joined;
  return Status::ok();
}

}  // namespace platform
