/*
 * Parses a screen size from text and picks an orientation from its shape. Accepted text is two
 * whole numbers joined by a lowercase x, with nothing before, between or after. An orientation
 * given explicitly takes precedence over the shape.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/host/Screen.h"

namespace platform::test {
namespace {

TEST(ScreenTest, ReadsWidthByHeightAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    std::optional<ScreenSize> size;
  };
  // Both sides run from 1 to 16384: 16384 passes while 16385 and 0 are refused. The eleven-digit
  // width does not fit a 32-bit int, so it must be refused, not wrapped.
  const Case cases[] = {
      {"1280x720", ScreenSize{1280, 720}},
      {"1080x1920", ScreenSize{1080, 1920}},
      {"1x1", ScreenSize{1, 1}},
      {"16384x16384", ScreenSize{16384, 16384}},
      {"16385x720", std::nullopt},
      {"0x720", std::nullopt},
      {"1280x0", std::nullopt},
      {"99999999999x720", std::nullopt},
      {"1280", std::nullopt},
      {"x720", std::nullopt},
      {"1280x", std::nullopt},
      {"", std::nullopt},
      {"1280X720", std::nullopt},
      {"1280*720", std::nullopt},
      {"-1280x720", std::nullopt},
      {"+1280x720", std::nullopt},
      {" 1280x720", std::nullopt},
      {"1280 x 720", std::nullopt},
      {"1280x720x2", std::nullopt},
      {"12.5x720", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make the empty text and the leading space visible in a failure message.
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(parseScreenSize(c.text), c.size);
  }
}

TEST(ScreenTest, APortraitSizeMeansPortraitAndAnyOtherLandscape) {
  EXPECT_EQ(orientationFor({720, 1280}), ScreenOrientation::Portrait);
  EXPECT_EQ(orientationFor({1280, 720}), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(orientationFor({600, 600}), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(orientationOf({{720, 1280}, ScreenOrientation::LandscapeRight}),
            ScreenOrientation::LandscapeRight);
}

}  // namespace
}  // namespace platform::test
