// Reading a whole file of outside data. Only regular files are opened (a FIFO or a device at a
// content path would block or never end), the size is bounded before anything is read, and
// nothing here throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Status.h"

namespace platform {

// Larger than any file a lesson ships, small enough that a damaged one cannot exhaust memory.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// Whether `file` is a regular file (following links); false for anything else or on error.
bool isRegularFile(const std::filesystem::path& file);
enum class FileCheck { Regular, Missing, NotRegular, NameTooLong, Unreadable };
// What stands at `file` (following links), for a reader that says why it cannot read it.
FileCheck checkRegularFile(const std::filesystem::path& file);
// "is not a regular file", "has a name too long for the file system", ...
std::string describeFileCheck(FileCheck check);

// The bytes of `file` into `out`. Fails (with a reason that names no content) when the file
// is missing, not a regular file, larger than `maxBytes` or unreadable. `progress`, when
// given, is told the share read so far (0 to 1) as the reading goes.
Status readRegularFile(const std::filesystem::path& file, std::string& out,
                       std::size_t maxBytes = kMaxDataFileBytes,
                       const std::function<void(float)>& progress = {});

}  // namespace platform
