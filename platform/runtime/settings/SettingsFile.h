// The settings file's format, as text: reading it into values, with a fault (a JSON path and
// a reason, never the value itself) for each entry that cannot be kept, and writing values
// back. Pure functions over strings; the SettingsStore does the file work. Any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using SettingsValue = std::variant<int, float, std::string>;
using SettingsValues = std::map<std::string, SettingsValue, std::less<>>;

// Far more than settings need; a file past it is refused rather than read into memory.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{16} << 20;
// Objects and arrays inside one another; the format itself needs three.
inline constexpr std::size_t kMaxSettingsDepth = 64;

struct SettingsFault {
  std::string path;  // JSON pointer (/values/volume/value); empty for the whole text
  std::string reason;

  // "/values/volume/value: is not a number a float can hold"
  std::string text() const;
};

struct LoadedSettings {
  SettingsValues values;
  // Set when the text is not a settings file at all (not JSON, not the expected shape, an
  // unknown version); nothing is read from it then.
  std::optional<SettingsFault> unreadable;
  // The entries left out, each with what is wrong with it.
  std::vector<SettingsFault> badEntries;
};

LoadedSettings readSettingsText(std::string_view text);
std::string writeSettingsText(const SettingsValues& values);

}  // namespace platform
