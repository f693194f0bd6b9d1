/*
 * Turns text such as "1280x720" into a checked size and puts a size and orientation onto the
 * engine's Application. Parsing splits at the first x and gives both halves to one strict number
 * reader, so a bad half rejects the whole text.
 */
#include "platform/host/Screen.h"

#include <charconv>

namespace platform {

namespace {

std::optional<int> parseSide(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  // from_chars would take a leading minus by itself; checking each character first rules out signs
  // and spaces. Leading zeros pass: "0720" reads as 720.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (value < 1 || value > kMaxScreenSide) return std::nullopt;
  return value;
}

}  // namespace

ScreenOrientation orientationFor(ScreenSize size) {
  return size.height > size.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

ScreenOrientation orientationOf(const ScreenSetup& setup) {
  return setup.orientation.value_or(orientationFor(setup.size));
}

void applyScreen(const ScreenSetup& setup, Application& application) {
  application.setScreenSize(setup.size.width, setup.size.height);
  application.setOrientation(orientationOf(setup));
}

// In "1280x720x2" the second half is "720x2", whose x fails the digit check.
std::optional<ScreenSize> parseScreenSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = parseSide(text.substr(0, x));
  const std::optional<int> height = parseSide(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return ScreenSize{*width, *height};
}

}  // namespace platform
