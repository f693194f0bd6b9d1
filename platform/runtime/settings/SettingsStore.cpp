#include "platform/runtime/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFormatVersion = 1;

std::string quoted(const fs::path& path) {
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

// JSON has no NaN or infinity; they are kept as strings so one such value cannot make the
// whole file unreadable on the next run.
json floatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return static_cast<double>(value);
}

std::optional<float> floatFromJson(const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // Out-of-range narrowing is undefined; such a number was not written by us.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(number);
}

std::optional<int> intFromJson(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(number);
  }
  return std::nullopt;
}

// Reads the whole file; returns an error text, empty on success.
std::string readFile(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoText();
  std::string error;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errnoText();
      break;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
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

// Writes the bytes to a temporary file beside `path`, syncs it and renames it over `path`, so
// the file is at every moment either the old complete one or the new complete one.
std::string writeAtomically(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  const fs::path parent = path.parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return "cannot create directory " + quoted(parent) + ": " + ec.message();
  }

  fs::path temp = path;
  temp += ".tmp";
  // A stale temporary left by a crash is simply truncated and reused.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot create " + quoted(temp) + ": " + errnoText();

  // Keep the permissions a user may have tightened on the existing file.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);

  std::string error = writeAll(fd, bytes);
  if (error.empty() && ::fsync(fd) != 0) error = errnoText();
  if (::close(fd) != 0 && error.empty()) error = errnoText();
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return "cannot write " + quoted(temp) + ": " + error;
  }

  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = errnoText();
    ::unlink(temp.c_str());
    return "cannot replace " + quoted(path) + ": " + error;
  }

  // Make the rename itself durable; the data is already safe, so failure here is not fatal.
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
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

Status SettingsStore::set(std::string_view key, Value value) {
  if (!isValidUtf8(key)) {
    std::string message = "setting not changed: its key is not UTF-8";
    log_.error(message);
    return Status::fail(std::move(message));
  }
  values_.insert_or_assign(std::string(key), std::move(value));
  return save();
}

void SettingsStore::load() {
  if (file_.empty()) return;

  // Anything that stops us reading the file leaves it alone and turns saving off: the file
  // may hold settings we simply could not see.
  auto blockSaving = [&](const std::string& reason) {
    saveBlocked_ = "cannot read " + quoted(file_) + ": " + reason;
    log_.error(saveBlocked_ + "; settings will not be saved this run");
  };

  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  if (status.type() == fs::file_type::not_found) return;
  if (ec) return blockSaving(ec.message());
  if (status.type() != fs::file_type::regular) return blockSaving("not a regular file");

  std::string bytes;
  if (std::string error = readFile(file_, bytes); !error.empty()) return blockSaving(error);

  std::map<std::string, Value, std::less<>> loaded;
  std::string problem;
  json document;
  try {
    document = json::parse(bytes);
  } catch (const json::parse_error& e) {
    problem = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
  }

  if (problem.empty()) {
    const auto values = document.is_object() ? document.find("values") : document.end();
    const auto version = document.is_object() ? document.find("version") : document.end();
    if (!document.is_object()) {
      problem = "not a JSON object";
    } else if (version == document.end() || !version->is_number_integer() ||
               *version != kFormatVersion) {
      problem = "missing or unsupported version";
    } else if (values == document.end() || !values->is_object()) {
      problem = "no \"values\" object";
    } else {
      for (const auto& [key, entry] : values->items()) {
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        const auto value = entry.is_object() ? entry.find("value") : entry.end();
        std::optional<Value> parsed;
        if (type != entry.end() && value != entry.end() && type->is_string()) {
          const auto& name = type->get_ref<const std::string&>();
          if (name == "int") {
            if (auto number = intFromJson(*value)) parsed = *number;
          } else if (name == "float") {
            if (auto number = floatFromJson(*value)) parsed = *number;
          } else if (name == "string" && value->is_string()) {
            parsed = value->get<std::string>();
          }
        }
        if (!parsed) {
          problem = "bad entry for key '" + key + "'";
          break;
        }
        loaded.emplace(key, std::move(*parsed));
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }

  // Keep the bad bytes for whoever wants to look at them, and start afresh.
  fs::path aside = file_;
  aside += ".corrupt";
  if (::rename(file_.c_str(), aside.c_str()) != 0) {
    saveBlocked_ = quoted(file_) + " is not a valid settings file (" + problem +
                   ") and could not be moved aside: " + errnoText();
    log_.error(saveBlocked_ + "; settings will not be saved this run");
    return;
  }
  log_.warning("settings file " + quoted(file_) + " is unreadable (" + problem +
               "); moved aside to " + quoted(aside) + ", starting with empty settings");
}

Status SettingsStore::save() {
  if (file_.empty()) return Status::ok();
  std::string error = saveBlocked_;
  if (error.empty()) {
    json values = json::object();
    for (const auto& [key, value] : values_) {
      json entry;
      if (const int* i = std::get_if<int>(&value)) {
        entry = {{"type", "int"}, {"value", *i}};
      } else if (const float* f = std::get_if<float>(&value)) {
        entry = {{"type", "float"}, {"value", floatToJson(*f)}};
      } else {
        entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
      }
      values[key] = std::move(entry);
    }
    const json document = {{"version", kFormatVersion}, {"values", std::move(values)}};
    error = writeAtomically(file_, document.dump(2) + "\n");
  }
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
