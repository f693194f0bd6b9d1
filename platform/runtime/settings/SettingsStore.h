// SettingsStore: the engine's small persistent key/value store (int, float and string values)
// kept between runs in one JSON file, readable by its owner only. Every change is written
// through at once, atomically (a temporary file of its own beside the real one, synced, then
// renamed over it). A file that cannot be read at all is moved aside whole; one with some bad
// entries keeps the others, is copied aside and rewritten without them. Copies are numbered
// "<name>.corrupt.1" (the newest) to ".5"; past that the oldest is dropped. The store owns its
// values and the file; it only borrows the log. Single-threaded (engine main thread).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Status.h"
#include "platform/runtime/settings/SettingsFile.h"

namespace platform {

class SettingsStore {
 public:
  // An empty path keeps the store in memory only.
  SettingsStore(Log& log, std::filesystem::path file);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::filesystem::path& file() const { return file_; }

  bool hasKey(std::string_view key) const;
  // An absent key, or one holding another type, reads as the fallback.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  std::string getString(std::string_view key, std::string fallback = {}) const;

  // Each replaces any value (and type) of the key and saves at once. When saving fails the
  // error is logged and returned; the new value stays in memory. Keys and string values must
  // be valid UTF-8, and the file may not grow past kMaxSettingsFileBytes: anything else is
  // refused and nothing changes.
  Status setInt(std::string_view key, int value);
  Status setFloat(std::string_view key, float value);
  Status setString(std::string_view key, std::string_view value);
  Status deleteKey(std::string_view key);
  Status deleteAll();

  // The settings file for this run: the --settings option when given, else the XDG config
  // directory, else ~/.config; empty (memory only) when none of those is known.
  static std::filesystem::path defaultPath(
      const std::optional<std::filesystem::path>& fromOption,
      const std::function<const char*(const char*)>& getEnv = [](const char* name) -> const char* {
        return std::getenv(name);
      });

 private:
  void load();
  void moveAside(const std::string& problem);
  void copyAside(const std::string& bytes, std::size_t badEntries);
  Status set(std::string_view key, SettingsValue value);
  Status save();
  Status write(const std::string& text);

  Log& log_;
  std::filesystem::path file_;
  SettingsValues values_;
  // Set when the file on disk could not be read or moved aside: saving then would destroy it.
  std::string saveBlocked_;
};

}  // namespace platform
