/*
 * Checks what stands at a path and reads a regular file whole through POSIX calls, turning
 * failures into a FileCheck or a Status. The read opens the file first and judges the open
 * descriptor, so type and size belong to the very file being read even if the path is replaced
 * meanwhile.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
// Megabytes are rounded down: 1572864 bytes give "1 MB", while 1048575 are still told in bytes.
std::string byteCount(std::size_t n) {
  return n >= (std::size_t{1} << 20) ? std::to_string(n >> 20) + " MB"
                                     : std::to_string(n) + " bytes";
}

// Closes the descriptor on every way out of the read; a negative one, from a failed open, is left
// alone. Copies are barred because two owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

bool isRegularFile(const std::filesystem::path& file) {
  return checkRegularFile(file) == FileCheck::Regular;
}

FileCheck checkRegularFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENAMETOOLONG) return FileCheck::NameTooLong;
    // ENOTDIR means that an earlier part of the path is not a directory, so nothing can stand
    // there. A dangling link also ends up as Missing.
    if (errno == ENOENT || errno == ENOTDIR) return FileCheck::Missing;
    return FileCheck::Unreadable;
  }
  return S_ISREG(info.st_mode) ? FileCheck::Regular : FileCheck::NotRegular;
}

std::string describeFileCheck(FileCheck check) {
  switch (check) {
    case FileCheck::Regular:
      return "is a regular file";
    case FileCheck::Missing:
      return "does not exist";
    case FileCheck::NotRegular:
      return "is not a regular file";
    case FileCheck::NameTooLong:
      return "has a name too long for the file system";
    case FileCheck::Unreadable:
      return "cannot be read";
  }
  return "cannot be read";
}

Status readRegularFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes,
                       const std::function<void(float)>& progress) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::fail("there is no such file");
    if (errno == ENAMETOOLONG) return Status::fail("has a name too long for the file system");
    return Status::fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Status::fail("cannot be read");
  if (!S_ISREG(info.st_mode)) return Status::fail("is not a regular file");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > maxBytes) {
    return Status::fail("is " + byteCount(size) + ", more than the " + byteCount(maxBytes) +
                        " a file may have");
  }
  // Regular files never block, but the flag would make a short read look like an error.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // The failures above leave `out` untouched; from here its old contents are gone, even if a read
  // then fails.
  out.clear();
  out.resize(size);
  std::size_t done = 0;
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  // With full reads, 150000 bytes arrive as 65536, 65536 and 18928, and progress hears about 0.44,
  // 0.87 and 1. An empty file skips the loop, so there is no division by zero and no progress
  // call.
  while (done < size) {
    const ssize_t n = ::read(fd.get(), out.data() + done, std::min(kPiece, size - done));
    // A signal interrupted the call before any byte came; the same piece is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(n);
    if (progress) progress(static_cast<float>(done) / static_cast<float>(size));
  }
  // Cuts off the zero bytes left by the resize when the file turned out shorter.
  out.resize(done);
  // A file that grew while it was read is judged by what it held when it was opened.
  return Status::ok();
}

}  // namespace platform
