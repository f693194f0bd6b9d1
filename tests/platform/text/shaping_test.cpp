/*
 * Shapes short strings with DejaVu Sans and checks the glyphs, clusters and advances that come
 * out. The fixture opens the font afresh for each test, and its helpers return the shaped glyphs
 * of a string or the sum of their advances. Arabic stored as presentation forms has to pass
 * through one glyph per code point, while Latin pairs are kerned and "fi" is joined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/text/detail/Font.h"
#include "platform/text/detail/Shaper.h"
#include "tests/platform/text/TextFixture.h"

namespace platform::test {
namespace {

using detail::Font;
using detail::FontLibrary;
using detail::ShapedGlyph;
using detail::Shaper;

class ShapingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(readRegularFile(kShippedFonts / "DejaVuSans.ttf", bytes, 32 << 20).isOk());
    std::string error;
    font = Font::open(library, std::move(bytes), error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference font
    // without a check.
    ASSERT_NE(font, nullptr) << error;
  }
  std::vector<ShapedGlyph> shape(const std::u32string& s) {
    const std::vector<std::uint32_t> text(s.begin(), s.end());
    std::vector<ShapedGlyph> out;
    shaper.shape(*font, text, 40, out);
    return out;
  }
  detail::Fixed26 advance(const std::u32string& s) {
    detail::Fixed26 sum = 0;
    for (const ShapedGlyph& g : shape(s)) sum += g.advance;
    return sum;
  }

  // Declared before font, and so destroyed after it: the font is opened from this library.
  FontLibrary library;
  std::unique_ptr<Font> font;
  Shaper shaper;
};

TEST_F(ShapingTest, ShapedArabicKeepsEachCodePointsOwnGlyphInTheStoredOrder) {
  // The lesson's and the intro's texts as stored: presentation forms, in visual order.
  for (const std::u32string& s : {std::u32string(U"ﻥﺍﺮﺘﻗﻹﺍ ﻭﺃ ﻕﺎﺤﻤﻟﺍ"), std::u32string(U"ﺎﺒﺣﺮﻣ"),
                                  std::u32string(U"ﻞﻣﺎﻜﻟﺍ ﺭﺪﺒﻟﺍ")}) {
    const std::vector<ShapedGlyph> glyphs = shape(s);
    // A ligature would lower the count, and reordering would show in the cluster numbers below.
    ASSERT_EQ(glyphs.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(glyphs[i].glyph, font->glyphIndex(s[i])) << i;
      EXPECT_NE(glyphs[i].glyph, 0u) << i;
      EXPECT_EQ(glyphs[i].cluster, i);
      EXPECT_GT(glyphs[i].advance, 0) << i;
    }
  }
}

TEST_F(ShapingTest, KerningPairsCloseUpAndLigaturesJoin) {
  EXPECT_LT(advance(U"AV"), advance(U"A") + advance(U"V"));
  EXPECT_LT(advance(U"Te"), advance(U"T") + advance(U"e"));
  // The control: two H have no kerning between them, so the sum is exact.
  EXPECT_EQ(advance(U"HH"), 2 * advance(U"H"));
  const std::vector<ShapedGlyph> fi = shape(U"fi");
  ASSERT_EQ(fi.size(), 1u);
  EXPECT_EQ(fi[0].glyph, font->glyphIndex(U'ﬁ'));
}

TEST_F(ShapingTest, TheFontSaysWhatItHas) {
  EXPECT_NE(font->glyphIndex(U'é'), 0u);
  EXPECT_NE(font->glyphIndex(U'ﺎ'), 0u);
  // Glyph index 0 stands for a character the font lacks.
  EXPECT_EQ(font->glyphIndex(U'中'), 0u);
  EXPECT_FALSE(font->isBold());
  // At a size equal to the units per em, one font unit is one pixel. The results are in 64ths of a
  // pixel, so 1901 units come back as 1901 * 64.
  const detail::LineMetrics m = font->lineMetrics(2048);
  // DejaVu Sans: 1901 up, 483 down, 2384 from line to line, in its 2048 units.
  EXPECT_EQ(m.ascent, 1901 * 64);
  EXPECT_EQ(m.descent, 483 * 64);
  EXPECT_EQ(m.height, 2384 * 64);
}

}  // namespace
}  // namespace platform::test
