/*
 * Lays out short texts in a rectangle and checks the quads, line counts and bounds of the result.
 * The tests build their settings with box, from a size, a width and a height, change single
 * fields, and pass them with the text to layOut. Coordinates have y growing upward, so a later
 * line has smaller y values. Expected positions come either from the metrics of DejaVu Sans or
 * from the measured ink of a simpler layout, with a tolerance where rounding to whole pixels can
 * shift them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/text/TextFixture.h"

namespace platform::test {
namespace {

class TextLayoutTest : public TextTest {};

float centreX(const Rect& r) {
  return (r.min.x + r.max.x) / 2.0f;
}
float centreY(const Rect& r) {
  return (r.min.y + r.max.y) / 2.0f;
}
// False for NaN, which is unequal to itself, but true for an infinity, since floor returns it
// unchanged.
bool whole(float v) {
  return v == std::floor(v);
}

TEST_F(TextLayoutTest, EmptyTextHasNoGlyphsAndNoLines) {
  // A pair of tags around nothing has to count as empty text with 0 lines, whereas a lone newline
  // would already make two lines.
  for (const char* s : {"", "<b></b>"}) {
    const TextLayout out = layOut(s, box(20, 100, 100));
    EXPECT_TRUE(out.glyphs.empty()) << s;
    EXPECT_EQ(out.lineCount, 0) << s;
    EXPECT_EQ(out.bounds, Rect{}) << s;
    EXPECT_FALSE(out.missingCharacters) << s;
  }
}

TEST_F(TextLayoutTest, GlyphsStandOnWholePixelsWithTheirUvsInTheAtlas) {
  for (TextAlignment a :
       {TextAlignment::UpperLeft, TextAlignment::MiddleCenter, TextAlignment::LowerRight}) {
    for (int size : {14, 23, 40, 90}) {
      // The fractional sides put centred and right-aligned text at fractional positions: the
      // middle of 333.3 is 166.65. Whole corners in the quads therefore show that positions are
      // rounded.
      TextSettings s = box(size, 333.3f, 177.7f);
      s.alignment = a;
      const TextLayout out = layOut("Leçon : l'éclipse <b>du</b> <i>Soleil</i>", s);
      ASSERT_FALSE(out.glyphs.empty());
      EXPECT_FALSE(out.missingCharacters);
      EXPECT_EQ(out.atlas.get(), &text.atlas());
      for (const GlyphQuad& q : out.glyphs) {
        EXPECT_TRUE(whole(q.rect.min.x) && whole(q.rect.min.y) && whole(q.rect.max.x) &&
                    whole(q.rect.max.y))
            << size;
        EXPECT_GE(q.uv.min.x, 0.0f);
        EXPECT_LE(q.uv.max.y, 1.0f);
        // Strict comparisons, so a quad whose patch of the atlas has no width or height fails.
        EXPECT_LT(q.uv.min.x, q.uv.max.x);
        EXPECT_LT(q.uv.min.y, q.uv.max.y);
      }
    }
  }
}

TEST_F(TextLayoutTest, TheNineAlignmentsPlaceTheBlockInTheRectangle) {
  struct Case {
    TextAlignment alignment;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
  };
  const std::vector<Case> cases = {
      {TextAlignment::UpperLeft, 0, 0},    {TextAlignment::UpperCenter, 1, 0},
      {TextAlignment::UpperRight, 2, 0},   {TextAlignment::MiddleLeft, 0, 1},
      {TextAlignment::MiddleCenter, 1, 1}, {TextAlignment::MiddleRight, 2, 1},
      {TextAlignment::LowerLeft, 0, 2},    {TextAlignment::LowerCenter, 1, 2},
      {TextAlignment::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    TextSettings s = box(20, 200, 100);
    s.alignment = c.alignment;
    const Rect b = layOut("HxH", s).bounds;
    // DejaVu Sans at 20 pixels: 18.6 up and 4.7 down from the baseline, an H 14.6 high with
    // 2 pixels on each side. "HxH" has no descender: its ink stands on the baseline.
    const float x[] = {b.min.x, centreX(b), b.max.x};
    // Indexed by row. Since y grows upward, the upper row looks at the top edge of the ink and the
    // lower row at its bottom edge.
    const float y[] = {b.max.y, centreY(b), b.min.y};
    // The 2 pixels beside an H leave the ink at 2 on the left and at 200 - 2 = 198 on the right.
    const float wantX[] = {2.0f, 100.0f, 198.0f};
    const float wantY[] = {100.0f - 18.6f + 14.6f, (100.0f + 23.3f) / 2.0f - 18.6f + 7.3f, 4.7f};
    EXPECT_NEAR(x[c.column], wantX[c.column], 1.0f);
    EXPECT_NEAR(y[c.row], wantY[c.row], 1.0f);
  }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
  TextSettings s = box(20, 300, 100);
  s.alignment = TextAlignment::UpperCenter;
  const TextLayout out = layOut("I\nIIIIIIIIII", s);
  // The newline gets no quad: glyph 0 is the first line and glyphs 1 to 10 are the second.
  ASSERT_EQ(out.glyphs.size(), 11u);
  EXPECT_NEAR(centreX(out.glyphs[0].rect), 150.0f, 1.0f);
  EXPECT_NEAR((out.glyphs[1].rect.min.x + out.glyphs[10].rect.max.x) / 2.0f, 150.0f, 1.0f);
  s.alignment = TextAlignment::UpperRight;
  const TextLayout right = layOut("I\nIIIIIIIIII", s);
  // Both lines end in the same letter, so the gap to the right of its ink is equal and the edges
  // can be compared directly.
  EXPECT_NEAR(right.glyphs[0].rect.max.x, right.glyphs[10].rect.max.x, 0.5f);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
  // Widths of what the cases wrap, from their ink.
  const float twoWords = layOut("aaa bbb", box(20, 1000, 100)).bounds.size().x;
  // Measured rather than written as numbers, so the limits in the table follow the font.
  const float oneLetter = layOut("a", box(20, 1000, 100)).bounds.size().x;
  struct Case {
    const char* what;
    const char* text;
    float width;
    HorizontalWrapMode mode;
    int lines;
  };
  // Each newline adds a line, even with nothing after it: "a\n" makes 2 and two newlines make 3.
  // With no width at all a line still takes one character, so "abc" makes 3 lines and wrapping
  // cannot stall. The row with ten letters checks just the total, as letters differ in width.
  const std::vector<Case> cases = {
      {"everything fits", "aaa bbb ccc", 1000, HorizontalWrapMode::Wrap, 1},
      {"the third word wraps", "aaa bbb ccc", twoWords + 6, HorizontalWrapMode::Wrap, 2},
      {"overflow keeps one line", "aaa bbb ccc", twoWords + 6, HorizontalWrapMode::Overflow, 1},
      {"a newline breaks", "a\nb", 1000, HorizontalWrapMode::Wrap, 2},
      {"a newline breaks without wrapping", "a\nb", 1000, HorizontalWrapMode::Overflow, 2},
      {"a text ending in a newline ends with an empty line", "a\n", 1000, HorizontalWrapMode::Wrap,
       2},
      {"newlines alone", "\n\n", 1000, HorizontalWrapMode::Wrap, 3},
      {"a long word breaks by character", "abcdefghij", oneLetter * 3.5f, HorizontalWrapMode::Wrap,
       4},
      {"no width: a character a line", "abc", 0, HorizontalWrapMode::Wrap, 3},
      {"spaces never start a wrap of their own", "aaa          bbb", twoWords / 2 + 4,
       HorizontalWrapMode::Wrap, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The great height keeps vertical truncation from dropping lines, so the count depends on the
    // breaks alone.
    TextSettings s = box(20, c.width, 10000);
    s.horizontalOverflow = c.mode;
    EXPECT_EQ(layOut(c.text, s).lineCount, c.lines);
  }
}

TEST_F(TextLayoutTest, AWrappedLineStartsAtItsWordNotAtTheSpaces) {
  // The width holds "aaa" and 4 pixels more, too little for "bbb" beside it, so the break falls
  // within the run of spaces.
  TextSettings s = box(20, layOut("aaa", box(20, 1000, 100)).bounds.size().x + 4, 1000);
  const TextLayout out = layOut("aaa     bbb", s);
  ASSERT_EQ(out.lineCount, 2);
  // Six letters and no quads for the five spaces, which makes glyph 3 the first b.
  ASSERT_EQ(out.glyphs.size(), 6u);
  // Had the second line kept one of the spaces, its first letter would stand further right than
  // the first letter above it.
  EXPECT_EQ(out.glyphs[3].rect.min.x, out.glyphs[0].rect.min.x);
  EXPECT_LT(out.glyphs[3].rect.min.y, out.glyphs[0].rect.min.y - 20.0f);
}

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFitButKeepsTheFirst) {
  // DejaVu Sans at 20 pixels: 23.3 pixels a line, ascent and descent included.
  struct Case {
    float height;
    VerticalWrapMode mode;
    float spacing;
    int lines;
  };
  // Baselines are 23.3 times the spacing apart. At spacing 1 three lines need 69.9 pixels and two
  // need 46.6, so a height of 100 keeps 3, 50 keeps 2 and 30 keeps 1; at 5 not even one fits, yet
  // the first stays. At spacing 2 the second line would end at 46.6 + 23.3 = 69.9, past 50. At
  // spacing 0.5 three lines need 2 * 11.65 + 23.3 = 46.6, which fits.
  const std::vector<Case> cases = {
      {100, VerticalWrapMode::Truncate, 1.0f, 3}, {50, VerticalWrapMode::Truncate, 1.0f, 2},
      {30, VerticalWrapMode::Truncate, 1.0f, 1},  {5, VerticalWrapMode::Truncate, 1.0f, 1},
      {5, VerticalWrapMode::Overflow, 1.0f, 3},   {50, VerticalWrapMode::Truncate, 2.0f, 1},
      {50, VerticalWrapMode::Truncate, 0.5f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.spacing));
    TextSettings s = box(20, 200, c.height);
    s.verticalOverflow = c.mode;
    s.lineSpacing = c.spacing;
    const TextLayout out = layOut("x\ny\nz", s);
    EXPECT_EQ(out.lineCount, c.lines);
    // With one letter a line, this shows that the glyphs of a dropped line go with it.
    EXPECT_EQ(out.glyphs.size(), static_cast<std::size_t>(c.lines));
  }
}

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenBaselines) {
  // The exact distances are 23.3, 46.6 and 11.65. Glyphs stand on whole pixels, so the measured
  // distance is the whole number just below or just above.
  for (const auto& [spacing, low, high] : std::vector<std::tuple<float, float, float>>{
           {1.0f, 23, 24}, {2.0f, 46, 47}, {0.5f, 11, 12}}) {
    TextSettings s = box(20, 200, 1000);
    s.lineSpacing = spacing;
    const TextLayout out = layOut("x\nx", s);
    ASSERT_EQ(out.glyphs.size(), 2u);
    // The letter is the same on both lines, so the distance between its lower edges is the
    // distance between the baselines.
    const float dy = out.glyphs[0].rect.min.y - out.glyphs[1].rect.min.y;
    EXPECT_GE(dy, low) << spacing;
    EXPECT_LE(dy, high) << spacing;
  }
  // A larger size on a line makes that line taller.
  const TextLayout sized = layOut("x\n<size=40>x</size>", box(20, 200, 1000));
  ASSERT_EQ(sized.glyphs.size(), 2u);
  // 46.6 is the line height at size 40, twice the 23.3 of size 20: the lower line sets the
  // distance, not the smaller one above it.
  EXPECT_NEAR(sized.glyphs[0].rect.min.y - sized.glyphs[1].rect.min.y, 46.6f, 1.0f);
}

TEST_F(TextLayoutTest, KerningAndLigaturesApply) {
  const TextSettings s = box(40, 1000, 200);
  // DejaVu Sans joins "fi" and "fl" into one glyph each.
  EXPECT_EQ(layOut("fi", s).glyphs.size(), 1u);
  EXPECT_EQ(layOut("fl", s).glyphs.size(), 1u);
  // The space keeps the letters from joining and gets no quad itself.
  EXPECT_EQ(layOut("f i", s).glyphs.size(), 2u);
  // "AV" and "Te" stand closer than their letters' advances.
  for (const auto& [pair, first, second] :
       std::vector<std::tuple<const char*, const char*, const char*>>{{"AV", "AA", "VV"},
                                                                      {"Te", "TT", "ee"}}) {
    SCOPED_TRACE(pair);
    const TextLayout kerned = layOut(pair, s);
    const TextLayout plain = layOut(first, s);
    ASSERT_EQ(kerned.glyphs.size(), 2u);
    // Where the second letter starts after the first, against the first letter's advance.
    const float kernedStep = kerned.glyphs[1].rect.min.x - kerned.glyphs[0].rect.min.x;
    // The gaps between line start and ink differ from letter to letter. Taking their difference
    // out of kernedStep turns a distance between ink edges into a distance between pen positions,
    // which can be set against an advance. plainStep needs no such correction, because its two
    // letters are the same.
    const float secondInk = layOut(second, s).glyphs[0].rect.min.x;
    const float firstInk = plain.glyphs[0].rect.min.x;
    const float plainStep = plain.glyphs[1].rect.min.x - plain.glyphs[0].rect.min.x;
    // Half a pixel of margin keeps a bare rounding difference from passing as kerning.
    EXPECT_LT(kernedStep - (secondInk - firstInk), plainStep - 0.5f);
  }
}

TEST_F(TextLayoutTest, ArabicStoredShapedIsDrawnInTheStoredOrderWithItsOwnGlyphs) {
  const std::vector<std::string> shipped = {"ﻥﺍﺮﺘﻗﻹﺍ ﻭﺃ ﻕﺎﺤﻤﻟﺍ", "ﺎﺒﺣﺮﻣ", "ﻞﻣﺎﻜﻟﺍ ﺭﺪﺒﻟﺍ",
                                            "Bienvenue  ﺎﺒﺣﺮﻣ"};
  // Wide enough to hold a text on one line; after a wrap x would start again and the check for
  // rising positions would fail.
  const TextSettings s = box(36, 2000, 200);
  for (const std::string& line : shipped) {
    SCOPED_TRACE(line);
    const TextLayout out = layOut(line, s);
    EXPECT_FALSE(out.missingCharacters);
    // One glyph per character but the spaces, left to right, each the one the character
    // has on its own.
    std::vector<std::string> characters;
    // Walks the UTF-8 text character by character. Continuation bytes have the bits 10 on top, so
    // n grows until the next leading byte: 1 for a space or a Latin letter, 3 for an Arabic
    // presentation form.
    for (std::size_t at = 0; at < line.size();) {
      std::size_t n = 1;
      while (at + n < line.size() && (static_cast<unsigned char>(line[at + n]) & 0xC0) == 0x80) ++n;
      if (line.substr(at, n) != " ") characters.push_back(line.substr(at, n));
      at += n;
    }
    ASSERT_EQ(out.glyphs.size(), characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const TextLayout alone = layOut(characters[i], s);
      ASSERT_EQ(alone.glyphs.size(), 1u) << i;
      // Equal uvs mean that both quads show the same picture in the atlas, so the neighbours did
      // not change the letter's form.
      EXPECT_EQ(out.glyphs[i].uv, alone.glyphs[0].uv) << i;
      if (i > 0) {
        EXPECT_GT(out.glyphs[i].rect.min.x, out.glyphs[i - 1].rect.min.x) << i;
      }
    }
  }
}

TEST_F(TextLayoutTest, ColourSpansGiveGlyphsTheirOwnColour) {
  const TextLayout out = layOut("<color=#ff000080>a</color>b", box(20, 200, 100));
  ASSERT_EQ(out.glyphs.size(), 2u);
  EXPECT_TRUE(out.glyphs[0].ownColor);
  EXPECT_EQ(out.glyphs[0].color, (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
  // The flag, not the colour, tells a glyph without a colour of its own from one in a span that
  // asks for white.
  EXPECT_FALSE(out.glyphs[1].ownColor);
  EXPECT_EQ(out.glyphs[1].color, kColorWhite);
}

TEST_F(TextLayoutTest, BoldUsesTheBoldFaceAndItalicSlants) {
  const TextSettings s = box(40, 400, 100);
  const TextLayout regular = layOut("l", s);
  const TextLayout bold = layOut("<b>l</b>", s);
  TextSettings slanted = s;
  slanted.style = FontStyle::Italic;
  const TextLayout italic = layOut("l", slanted);
  ASSERT_EQ(regular.glyphs.size(), 1u);
  ASSERT_EQ(bold.glyphs.size(), 1u);
  ASSERT_EQ(italic.glyphs.size(), 1u);
  // An l is a bare upright stem here, so the width of its ink is the width of the stem. Slanting
  // moves its top sideways against its foot: one 30 pixels tall becomes 6 pixels wider.
  const Vec2 r = regular.glyphs[0].rect.size();
  // DejaVu Sans Bold's stem is about twice as wide.
  EXPECT_GT(bold.glyphs[0].rect.size().x, r.x * 1.5f);
  // Slanted by 0.2 of its height.
  EXPECT_NEAR(italic.glyphs[0].rect.size().x, r.x + 0.2f * r.y, 2.0f);
}

TEST_F(TextLayoutTest, ACharacterNoFontHasIsABox) {
  const TextLayout out = layOut("a中b", box(40, 400, 100));
  EXPECT_TRUE(out.missingCharacters);
  ASSERT_EQ(out.glyphs.size(), 3u);
  // At size 40 that is 0.6 * 40 = 24 by 0.7 * 40 = 28 pixels.
  EXPECT_EQ(out.glyphs[1].rect.size(), (Vec2{24.0f, 28.0f}));  // 0.6 em by 0.7 em
  // The box takes up room in the line like a glyph, so its neighbours do not overlap it.
  EXPECT_GT(out.glyphs[1].rect.min.x, out.glyphs[0].rect.max.x);
  EXPECT_GT(out.glyphs[2].rect.min.x, out.glyphs[1].rect.max.x);
  EXPECT_FALSE(layOut("ab", box(40, 400, 100)).missingCharacters);
}

TEST_F(TextLayoutTest, HostileSettingsAndTextsAreBounded) {
  // NaN makes ordered comparisons false, so it can slip through a range check that an infinity
  // fails; the table has rows for both.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::string text;
    int size;
    Vec2 rect;
    float spacing;
  };
  // The rows cover sizes, rectangles and spacings out of range, then texts of a megabyte. The last
  // text holds a byte that UTF-8 does not use and sequences cut short before their final byte.
  const std::vector<Case> cases = {
      {"size 0", "abc", 0, {100, 100}, 1.0f},
      {"a negative size", "abc", -5, {100, 100}, 1.0f},
      {"size 100000", "abc", 100000, {100, 100}, 1.0f},
      {"a NaN rectangle", "abc def", 20, {nan, nan}, 1.0f},
      {"an endless rectangle", "abc def", 20, {inf, -inf}, 1.0f},
      {"NaN line spacing", "a\nb", 20, {100, 100}, nan},
      {"endless line spacing", "a\nb", 20, {100, 100}, inf},
      {"a megabyte of letters", std::string(1 << 20, 'a'), 14, {500, 500}, 1.0f},
      {"a megabyte of newlines", std::string(1 << 20, '\n'), 14, {500, 500}, 1.0f},
      {"a megabyte of '<' and one '>'", std::string(1 << 20, '<') + ">", 14, {500, 500}, 1.0f},
      {"a megabyte of open tags",
       [] {
         // One round adds 13 bytes, so 80660 rounds pass 1 << 20 and leave twice as many tags
         // without a closing one.
         std::string s;
         while (s.size() < (1 << 20)) s += "<b><size=200>";
         return s + "x";
       }(),
       14,
       {500, 500},
       1.0f},
      {"broken UTF-8", "a\xff\xc3\xe2\x82\xf0\x9f\x98", 20, {100, 100}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextSettings s = box(c.size, c.rect.x, c.rect.y);
    s.lineSpacing = c.spacing;
    // Without truncation the height of the rectangle cannot hide a runaway number of lines.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout out = layOut(c.text, s);
    EXPECT_LE(out.glyphs.size(), kMaxLaidOutGlyphs);
    // A text of n newlines has n + 1 lines, hence one more than the limit on characters.
    EXPECT_LE(out.lineCount, static_cast<int>(kMaxLaidOutCharacters) + 1);
    for (const GlyphQuad& q : out.glyphs) {
      // Fatal, so a broken layout stops at its first bad quad instead of reporting thousands.
      ASSERT_TRUE(std::isfinite(q.rect.min.x) && std::isfinite(q.rect.min.y) &&
                  std::isfinite(q.rect.max.x) && std::isfinite(q.rect.max.y));
      // Clamped to 512 pixels, no glyph is much taller.
      ASSERT_LE(q.rect.size().y, 700.0f);
    }
  }
  // Past the cap, what is laid out stops.
  const TextLayout many = layOut(std::string(100000, 'a'), box(14, 100000, 100000));
  // One glyph a letter and a box large enough for them, so the cap alone decides the count and has
  // to be met exactly.
  EXPECT_EQ(many.glyphs.size(), kMaxLaidOutGlyphs);
}

}  // namespace
}  // namespace platform::test
