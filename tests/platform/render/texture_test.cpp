/*
 * Pins down how a texture turns colours into bytes, where each pixel lies in the byte array, and
 * how uploads are counted. Writes go into the pixel bytes and mark the texture as pending; apply()
 * clears that mark and raises the count. A write of the wrong size is refused as a whole and
 * leaves both the bytes and the mark alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/Texture2D.h"

namespace platform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const Texture2D& t) {
  return Bytes(t.pixelBytes().begin(), t.pixelBytes().end());
}

TEST(Texture2DTest, ColoursAreStoredAsRoundedClampedBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Color in;
    Bytes stored;
  };
  // A channel is clamped to 0..1, multiplied by 255 and rounded: 0.5 gives 127.5 and is stored as
  // 128, while 1.4 / 255 gives 1.4 and is stored as 1. Not-a-number is stored as 0.
  const std::vector<Case> cases = {
      {"the ends", Color{0, 1, 0, 1}, {0, 255, 0, 255}},
      {"half rounds up", Color{0.5f, 0.5f, 0.5f, 0.5f}, {128, 128, 128, 128}},
      {"nearest step", Color{1.4f / 255, 1.6f / 255, 254.4f / 255, 254.6f / 255}, {1, 2, 254, 255}},
      {"out of range", Color{-0.5f, 1.5f, -1e30f, 1e30f}, {0, 255, 0, 255}},
      {"not a number", Color{nan, nan, 1, nan}, {0, 0, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture2D t(1, 1);
    ASSERT_TRUE(t.setPixel(0, 0, c.in));
    EXPECT_EQ(bytesOf(t), c.stored);
    // Reading gives the stored byte over 255, not the colour written: 0.5 comes back as 128 / 255,
    // about 0.502.
    const Color back = t.getPixel(0, 0);
    EXPECT_EQ(back, (Color{c.stored[0] / 255.0f, c.stored[1] / 255.0f, c.stored[2] / 255.0f,
                           c.stored[3] / 255.0f}));
  }
}

TEST(Texture2DTest, BytesAreRgbaRowByRowFromTheBottom) {
  Texture2D t(2, 2);
  EXPECT_EQ(bytesOf(t), Bytes(16, 255)) << "opaque white until written";
  t.setPixel(0, 0, kColorRed);
  t.setPixel(1, 0, kColorGreen);
  t.setPixel(0, 1, kColorBlue);
  t.setPixel(1, 1, kColorClear);
  // Pixel (x, y) starts at byte (y * 2 + x) * 4 in this two-wide texture, so (0, 1) starts at 8
  // and (1, 1) at 12.
  EXPECT_EQ(bytesOf(t), (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}));

  const Bytes picture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Clears the pending mark first, so that the mark seen below must come from setPixelBytes().
  t.apply();
  ASSERT_TRUE(t.setPixelBytes(picture));
  EXPECT_TRUE(t.hasPendingChanges());
  EXPECT_EQ(bytesOf(t), picture);
  EXPECT_EQ(t.getPixel(1, 1), (Color{13 / 255.0f, 14 / 255.0f, 15 / 255.0f, 16 / 255.0f}));

  // Wrong sizes change nothing.
  t.apply();
  // A 2 by 2 texture needs exactly 16 bytes or 4 colours; 15 bytes, 20 bytes and 3 colours are all
  // refused.
  EXPECT_FALSE(t.setPixelBytes(Bytes(15, 0)));
  EXPECT_FALSE(t.setPixelBytes(Bytes(20, 0)));
  EXPECT_FALSE(t.setPixels(std::vector<Color>(3, kColorBlack)));
  EXPECT_EQ(bytesOf(t), picture);
  EXPECT_FALSE(t.hasPendingChanges());

  ASSERT_TRUE(t.setPixels(std::vector<Color>(4, Color{0, 0, 1, 0.5f})));
  t.fill(Color{1, 0, 0, 0.5f});
  EXPECT_EQ(t.pixelBytes().size(), 16u);
  for (std::size_t i = 0; i < 16; i += 4) {
    EXPECT_EQ(Bytes(t.pixelBytes().begin() + i, t.pixelBytes().begin() + i + 4),
              (Bytes{255, 0, 0, 128}));
  }
}

TEST(Texture2DTest, EveryApplyCountsAsAnUpload) {
  // A back end takes the count as the texture's version: a second apply() of unchanged
  // pixels still asks for an upload, so it must still count.
  Texture2D t(1, 1);
  EXPECT_EQ(t.uploadCount(), 0);
  EXPECT_TRUE(t.hasPendingChanges());
  t.apply();
  t.apply();
  EXPECT_EQ(t.uploadCount(), 2);
  EXPECT_FALSE(t.hasPendingChanges());
  t.fill(kColorRed);
  EXPECT_TRUE(t.hasPendingChanges());
  t.apply();
  EXPECT_EQ(t.uploadCount(), 3);
}

}  // namespace
}  // namespace platform::test
