#include "platform/runtime/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/FileRead.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string quotedPath(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string errnoText() {
  return std::strerror(errno);
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF), at least as
// strict as the JSON writer, so a value we accept can always be saved.
bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errnoText();
    }
    done += static_cast<std::size_t>(put);
  }
  return {};
}

// Writes, syncs and closes `fd`, whose file is `path`; removes the file when any step fails.
std::string finishWriting(int fd, const fs::path& path, const std::string& bytes) {
  std::string error;
  // Owner only, whatever the umask: settings may hold what others should not read.
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) error = errnoText();
  if (error.empty()) error = writeAll(fd, bytes);
  if (error.empty() && ::fsync(fd) != 0) error = errnoText();
  if (::close(fd) != 0 && error.empty()) error = errnoText();
  if (!error.empty()) ::unlink(path.c_str());
  return error;
}

// Writes the bytes to a temporary file beside `path`, syncs it and renames it over `path`, so
// the file is at every moment either the old complete one or the new complete one. The
// temporary gets a name no one can guess and is created anew (never through a link or over a
// file another run is writing).
std::string writeAtomically(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  const fs::path parent = path.parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return "cannot create directory " + quotedPath(parent) + ": " + ec.message();
  }

  std::string pattern = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    return "cannot create a temporary file beside " + quotedPath(path) + ": " + errnoText();
  const fs::path temp(pattern);
  if (std::string error = finishWriting(fd, temp, bytes); !error.empty()) {
    return "cannot write " + quotedPath(temp) + ": " + error;
  }

  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string error = errnoText();
    ::unlink(temp.c_str());
    return "cannot replace " + quotedPath(path) + ": " + error;
  }

  // Make the rename itself durable; the data is already safe, so failure here is not fatal.
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// Whether anything (a dangling link included) has this name.
bool nameTaken(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// A rename that never replaces what is at `to`: failing with EEXIST instead.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: look first; only a racing writer could slip in between.
  if (nameTaken(to)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

constexpr int kCorruptCopies = 5;

fs::path corruptCopyPath(const fs::path& file, int n) {
  fs::path copy = file;
  copy += ".corrupt." + std::to_string(n);
  return copy;
}

// Frees "<file>.corrupt.1" for a new copy: the copies are renumbered one up as far as the
// first gap, and when all are taken the oldest is dropped (its name put in `dropped`).
// Returns an error text, empty on success.
std::string makeRoomForCorruptCopy(const fs::path& file, std::string& dropped) {
  int gap = 1;
  while (gap <= kCorruptCopies && nameTaken(corruptCopyPath(file, gap))) ++gap;
  if (gap > kCorruptCopies) {
    gap = kCorruptCopies;
    const fs::path oldest = corruptCopyPath(file, gap);
    if (::unlink(oldest.c_str()) != 0) {
      return "cannot drop the oldest copy " + quotedPath(oldest) + ": " + errnoText();
    }
    dropped = " (the oldest copy, " + quotedPath(oldest) + ", was dropped)";
  }
  for (int n = gap - 1; n >= 1; --n) {
    if (!renameWithoutReplacing(corruptCopyPath(file, n), corruptCopyPath(file, n + 1))) {
      return "cannot renumber " + quotedPath(corruptCopyPath(file, n)) + ": " + errnoText();
    }
  }
  return {};
}

}  // namespace

SettingsStore::SettingsStore(Log& log, std::filesystem::path file)
    : log_(log), file_(std::move(file)) {
  load();
}

bool SettingsStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

Status SettingsStore::setInt(std::string_view key, int value) {
  return set(key, value);
}

Status SettingsStore::setFloat(std::string_view key, float value) {
  return set(key, value);
}

Status SettingsStore::setString(std::string_view key, std::string_view value) {
  if (!isValidUtf8(value)) {
    std::string message = "setting not changed: its value is not UTF-8";
    log_.error(message);
    return Status::fail(std::move(message));
  }
  return set(key, std::string(value));
}

Status SettingsStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  return save();
}

Status SettingsStore::deleteAll() {
  values_.clear();
  return save();
}

Status SettingsStore::set(std::string_view key, SettingsValue value) {
  if (!isValidUtf8(key)) {
    std::string message = "setting not changed: its key is not UTF-8";
    log_.error(message);
    return Status::fail(std::move(message));
  }
  std::optional<SettingsValue> previous;
  if (const auto it = values_.find(key); it != values_.end()) previous = std::move(it->second);
  const auto placed = values_.insert_or_assign(std::string(key), std::move(value)).first;
  if (file_.empty()) return Status::ok();

  std::string text = writeSettingsText(values_);
  // A file the next run would refuse to read would lose every setting, not just this one.
  if (text.size() > kMaxSettingsFileBytes) {
    if (previous) {
      placed->second = std::move(*previous);
    } else {
      values_.erase(placed);
    }
    std::string message = "setting not changed: the settings file would grow past the " +
                          std::to_string(kMaxSettingsFileBytes) + " bytes it may have";
    log_.error(message);
    return Status::fail(std::move(message));
  }
  return write(text);
}

void SettingsStore::load() {
  if (file_.empty()) return;

  // Anything that stops us reading the file leaves it alone and turns saving off: the file
  // may hold settings we simply could not see.
  auto blockSaving = [&](const std::string& reason) {
    saveBlocked_ = "cannot read " + quotedPath(file_) + ": " + reason;
    log_.error(saveBlocked_ + "; settings will not be saved this run");
  };

  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  if (status.type() == fs::file_type::not_found) return;
  if (ec) return blockSaving(ec.message());
  if (status.type() != fs::file_type::regular) return blockSaving("not a regular file");

  const std::uintmax_t size = fs::file_size(file_, ec);
  if (ec) return blockSaving(ec.message());
  if (size > kMaxSettingsFileBytes) {
    return moveAside("is " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(kMaxSettingsFileBytes) + " a settings file may have");
  }
  std::string bytes;
  if (const Status read = readRegularFile(file_, bytes, kMaxSettingsFileBytes); !read) {
    return blockSaving(read.error());
  }

  LoadedSettings loaded = readSettingsText(bytes);
  if (loaded.unreadable) return moveAside(loaded.unreadable->text());
  values_ = std::move(loaded.values);
  if (loaded.badEntries.empty()) return;
  // Only the path: the value itself may be anything, a password included.
  for (const SettingsFault& fault : loaded.badEntries) {
    log_.warning("settings file " + quotedPath(file_) + ": " + fault.text() +
                 "; the entry is left out");
  }
  copyAside(bytes, loaded.badEntries.size());
}

// The whole file is of no use: it goes out of the way, under the newest copy's name, and the
// store starts empty.
void SettingsStore::moveAside(const std::string& problem) {
  std::string dropped;
  std::string error = makeRoomForCorruptCopy(file_, dropped);
  const fs::path aside = corruptCopyPath(file_, 1);
  if (error.empty() && !renameWithoutReplacing(file_, aside)) error = errnoText();
  if (!error.empty()) {
    saveBlocked_ = quotedPath(file_) + " is not a valid settings file (" + problem +
                   ") and could not be moved aside: " + error;
    log_.error(saveBlocked_ + "; settings will not be saved this run");
    return;
  }
  log_.warning("settings file " + quotedPath(file_) + " is unreadable (" + problem +
               "); moved aside to " + quotedPath(aside) + dropped +
               ", starting with empty settings");
}

// Some entries are lost to this run: their bytes are kept in a copy, and the file is rewritten
// with the good ones so that the next run neither reports them again nor copies it again.
void SettingsStore::copyAside(const std::string& bytes, std::size_t badEntries) {
  std::string dropped;
  std::string error = makeRoomForCorruptCopy(file_, dropped);
  const fs::path aside = corruptCopyPath(file_, 1);
  if (error.empty()) {
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    error = fd < 0 ? errnoText() : finishWriting(fd, aside, bytes);
  }
  if (!error.empty()) {
    saveBlocked_ = quotedPath(file_) + " has entries that could not be read, and it could not be" +
                   " copied aside: " + error;
    log_.error(saveBlocked_ + "; settings will not be saved this run");
    return;
  }
  log_.warning("settings file " + quotedPath(file_) + " had " + std::to_string(badEntries) +
               (badEntries == 1 ? " entry" : " entries") +
               " that could not be read; copied aside to " + quotedPath(aside) + dropped +
               " and rewritten with the " + std::to_string(values_.size()) + " kept");
  static_cast<void>(save());  // a failure is logged there
}

Status SettingsStore::save() {
  if (file_.empty()) return Status::ok();
  return write(writeSettingsText(values_));
}

Status SettingsStore::write(const std::string& text) {
  if (file_.empty()) return Status::ok();
  std::string error = saveBlocked_;
  if (error.empty()) error = writeAtomically(file_, text);
  if (error.empty()) return Status::ok();
  std::string message = "settings not saved: " + error;
  log_.error(message);
  return Status::fail(std::move(message));
}

std::filesystem::path SettingsStore::defaultPath(
    const std::optional<std::filesystem::path>& fromOption,
    const std::function<const char*(const char*)>& getEnv) {
  if (fromOption) return *fromOption;
  // Relative values are ignored (as XDG asks): they would move the settings with the
  // working directory.
  auto directory = [&](const char* name) -> std::optional<fs::path> {
    const char* value = getEnv ? getEnv(name) : nullptr;
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
  };
  if (auto config = directory("XDG_CONFIG_HOME")) return *config / "kitab" / "settings.json";
  if (auto home = directory("HOME")) return *home / ".config" / "kitab" / "settings.json";
  return {};
}

}  // namespace platform
