// Feeds one settings file to the reader the settings store loads it with, then writes back
// what was kept and reads that again: the second reading must find nothing wrong and give the
// same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/settings/SettingsFile.h"

namespace {

bool sameSetting(const platform::SettingsValue& a, const platform::SettingsValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    if (std::isnan(*x)) return std::isnan(y);
    return *x == y && std::signbit(*x) == std::signbit(y);
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::LoadedSettings first = platform::readSettingsText(text);
  if (first.unreadable) {
    if (!first.values.empty() || !first.badEntries.empty()) std::abort();
    return 0;
  }
  const std::string written = platform::writeSettingsText(first.values);
  if (written.size() > platform::kMaxSettingsFileBytes) return 0;  // the store would not save it
  const platform::LoadedSettings second = platform::readSettingsText(written);
  if (second.unreadable || !second.badEntries.empty()) std::abort();
  if (second.values.size() != first.values.size()) std::abort();
  auto kept = second.values.begin();
  for (const auto& [key, value] : first.values) {
    if (kept->first != key || !sameSetting(kept->second, value)) std::abort();
    ++kept;
  }
  return 0;
}
