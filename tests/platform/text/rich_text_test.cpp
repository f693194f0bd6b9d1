/*
 * Feeds small marked-up strings to parseRichText and compares the spans it writes into the
 * caller's vector, field by field: text, bold, italic, colour and size. Well-formed tags vanish
 * from the text and style what they enclose, and nested tags add up until they are closed. A tag
 * that is malformed, unknown, closed out of turn or nested too deep has to survive as plain text.
 * The bool argument turns tag handling on or off.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/RichText.h"

namespace platform {
namespace {

// The defaults let a row name just what differs from plain text. An empty optional means that the
// span sets no colour or size of its own.
struct Expected {
  Expected(std::string t, bool b = false, bool i = false, std::optional<Color> c = {},
           std::optional<int> px = {})
      : text(std::move(t)), bold(b), italic(i), color(c), size(px) {}
  std::string text;
  bool bold;
  bool italic;
  std::optional<Color> color;
  std::optional<int> size;
};

struct RichCase {
  const char* what;
  std::string input;
  std::vector<Expected> spans;
};

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

TEST(RichText, SplitsTextIntoStyledSpans) {
  // In the alpha row the last two digits, 80, are hexadecimal for 128, hence 128/255 or about 0.5.
  // Six digits leave alpha at 1, as in kRed.
  const std::vector<RichCase> cases = {
      {"plain text", "Bonjour", {{"Bonjour"}}},
      {"bold then plain", "<b>gras</b> fin", {{"gras", true}, {" fin"}}},
      {"italic", "<i>penché</i>", {{"penché", false, true}}},
      {"nested", "<b><i>bi</i>b</b>", {{"bi", true, true}, {"b", true}}},
      {"colour", "<color=#ff0000>rouge</color>", {{"rouge", false, false, kRed}}},
      {"colour with alpha, upper-case digits",
       "<color=#00FF0080>v</color>",
       {{"v", false, false, Color{0.0f, 1.0f, 0.0f, 128.0f / 255.0f}}}},
      {"size", "<size=20>grand</size>.", {{"grand", false, false, std::nullopt, 20}, {"."}}},
      {"colours restore the outer one",
       "<color=#ff0000>a<color=#0000ff>b</color>c</color>",
       {{"a", false, false, kRed}, {"b", false, false, kBlue}, {"c", false, false, kRed}}},
      {"a tag left open runs to the end", "<b>ouvert", {{"ouvert", true}}},
      {"tags with nothing between them", "<b></b>", {}},
      {"a '<' before a tag is text", "<<b>x</b>", {{"<"}, {"x", true}}},
      {"Arabic inside a colour", "<color=#0000ff>ﺎﺒﺣﺮﻣ</color>", {{"ﺎﺒﺣﺮﻣ", false, false, kBlue}}},
  };
  for (const RichCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RichSpan> spans;
    parseRichText(c.input, true, spans);
    // Fatal, because the loop below uses one index for both vectors and would run past the shorter
    // one.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(std::string(spans[i].text), c.spans[i].text) << i;
      EXPECT_EQ(spans[i].bold, c.spans[i].bold) << i;
      EXPECT_EQ(spans[i].italic, c.spans[i].italic) << i;
      EXPECT_EQ(spans[i].color, c.spans[i].color) << i;
      EXPECT_EQ(spans[i].size, c.spans[i].size) << i;
    }
  }
}

TEST(RichText, MalformedTagsAreText) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a size that is no number", "<size=abc>x"},
      {"a size of nothing", "<size=0>x"},
      {"a size of ten digits", "<size=1234567890>x"},
      {"a colour with a bad digit", "<color=#ff00zz>x</color>"},
      {"a colour of three digits", "<color=#f00>x"},
      {"a colour without '#'", "<color=ff0000>x"},
      {"an opening tag never closed by '>'", "<b gras"},
      {"a closing tag for what is not open", "</b>x"},
      {"an unknown tag", "<u>x</u>"},
      {"an upper-case tag", "<B>x</B>"},
      {"a tag with spaces", "< b>x"},
  };
  for (const auto& [what, input] : cases) {
    SCOPED_TRACE(what);
    std::vector<RichSpan> spans;
    parseRichText(input, true, spans);
    // A single span equal to the input shows that the rejected tag neither split the text nor left
    // a style behind. Where the opening tag is refused, its closing tag has nothing to close and
    // stays as text too.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(std::string(spans[0].text), input);
    EXPECT_FALSE(spans[0].bold);
    EXPECT_FALSE(spans[0].color);
    EXPECT_FALSE(spans[0].size);
  }
}

TEST(RichText, AClosingTagOfAnotherKindThanTheInnermostIsText) {
  std::vector<RichSpan> spans;
  // The closing i arrives while b is the innermost open tag, so it joins the bold text. The
  // closing b after it still matches and ends the bold before "y".
  parseRichText("<b>x</i></b>y", true, spans);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text, "x</i>");
  EXPECT_TRUE(spans[0].bold);
  EXPECT_EQ(spans[1].text, "y");
  EXPECT_FALSE(spans[1].bold);
}

TEST(RichText, OpeningTagsPastTheNestingLimitAreText) {
  std::string input;
  // The bound is inclusive, so the loop writes one tag more than may be open at once; that last
  // one is left in front of the x.
  for (std::size_t i = 0; i <= kMaxOpenRichTags; ++i) input += "<i>";
  input += "x";
  std::vector<RichSpan> spans;
  parseRichText(input, true, spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].text, "<i>x");
  EXPECT_TRUE(spans[0].italic);
}

TEST(RichText, WithoutRichTextTagsAreText) {
  std::vector<RichSpan> spans;
  parseRichText("<b>x</b>", false, spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].text, "<b>x</b>");
  EXPECT_FALSE(spans[0].bold);
  // The vector still holds the span of the first call, so an empty result also shows that old
  // contents are dropped.
  parseRichText("", true, spans);
  EXPECT_TRUE(spans.empty());
}

}  // namespace
}  // namespace platform
