/*
 * Works out what kind of source a string names and passes it to the camera, folder or video
 * opener. The disk is asked before digits are read as a camera index, so a folder called 0 opens
 * as a folder. A null result leaves its reason in `failure`, which is cleared on entry.
 */
#include "platform/drivers/camera/FrameSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/core/FileRead.h"
#include "platform/drivers/camera/detail/FrameSources.h"

namespace platform {

std::unique_ptr<FrameSource> openFrameSource(std::string_view where, std::string& failure) {
  failure.clear();
  if (where.empty()) {
    failure = "no camera, video or folder named";
    return nullptr;
  }
  const std::filesystem::path path{std::string(where)};
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  // all_of is true for an empty string, which is why that was turned away above.
  const bool digits = std::all_of(where.begin(), where.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  if (digits && !exists) {
    int index = 0;
    const auto [end, error] = std::from_chars(where.data(), where.data() + where.size(), index);
    // from_chars reports a number too large for int as an error, so 99999999999 is refused just as
    // 256 is.
    if (error != std::errc() || end != where.data() + where.size() || index > 255) {
      failure = "no camera " + std::string(where);
      return nullptr;
    }
    return camera_detail::openCamera(index, failure);
  }
  if (std::filesystem::is_directory(path, ec)) return camera_detail::openFolder(path, failure);
  if (const FileCheck check = checkRegularFile(path); check != FileCheck::Regular) {
    failure = check == FileCheck::Missing
                  ? "no camera, video or folder at " + path.string()
                  : "the video " + path.string() + " " + describeFileCheck(check);
    return nullptr;
  }
  return camera_detail::openVideo(path, failure);
}

}  // namespace platform
