/*
 * Tests the reading of the JSON text that describes a printed page: its width and the buttons on
 * it. One reader takes just the width, the other the whole page; both return whether the text was
 * accepted and collect faults with the path of the offending value. Unknown keys are warnings and
 * do not refuse the page, while a fault leaves the caller's values as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ar/PrintedPage.h"
#include "platform/data/DataFaults.h"

namespace platform {
namespace {

TEST(PrintedPage, ThePagesOfATargetAreNamedAfterIt) {
  EXPECT_EQ(pagePicturePath("ar_coeur"), "targets/ar_coeur.png");
  EXPECT_EQ(pageWidthPath("ar_coeur"), "targets/ar_coeur.json");
}

TEST(PrintedPage, ReadsThePrintedWidth) {
  double metres = 0.0;
  DataFaults faults("targets/a.json");
  EXPECT_TRUE(readPageWidthText(R"({"width": 0.21})", metres, faults));
  EXPECT_TRUE(faults.empty());
  EXPECT_DOUBLE_EQ(metres, 0.21);

  DataFaults extra("targets/b.json");
  EXPECT_TRUE(readPageWidthText(R"({"width": 0.148, "height": 0.21})", metres, extra));
  // empty() speaks of faults alone: it is true here although there is a warning.
  EXPECT_TRUE(extra.empty());
  ASSERT_EQ(extra.warnings().size(), 1u);
  EXPECT_EQ(extra.warnings()[0].path, "/height");
  EXPECT_DOUBLE_EQ(metres, 0.148);
}

TEST(PrintedPage, RefusesAWidthNoPageHas) {
  struct Case {
    const char* name;
    const char* text;
    const char* path;
  };
  // An empty path means the document as a whole. 1e999 is too large even for a double, while 1e300
  // fits a double but not a float, whose largest value is about 3.4e38.
  const std::vector<Case> cases = {
      {"not json", "{\"width\": ", ""},
      {"not an object", "0.21", ""},
      {"no width", "{}", "/width"},
      {"text", R"({"width": "0.21"})", "/width"},
      {"null", R"({"width": null})", "/width"},
      {"zero", R"({"width": 0})", "/width"},
      {"negative", R"({"width": -0.21})", "/width"},
      {"too large a number", R"({"width": 1e999})", "/width"},
      {"more than a float holds", R"({"width": 1e300})", "/width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value none of the texts contain, so that any write to it would be seen.
    double metres = 0.5;
    DataFaults faults("targets/a.json");
    EXPECT_FALSE(readPageWidthText(c.text, metres, faults));
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.all()[0].path, c.path);
    EXPECT_EQ(metres, 0.5);
  }
}

TEST(PrintedPage, ReadsTheWholePageWithItsButtons) {
  PrintedPage page;
  DataFaults faults("targets/ar_poumons.json");
  ASSERT_TRUE(readPrintedPageText(
      R"({"width": 0.21, "buttons": [{"name": "ar_poumons_respirer", "rect": [0.1, 0.6, 0.25, 0.2]},
          {"name": "whole", "rect": [0, 0, 1, 1], "colour": "red"}]})",
      page, faults));
  EXPECT_TRUE(faults.empty());
  EXPECT_DOUBLE_EQ(page.width, 0.21);
  ASSERT_EQ(page.buttons.size(), 2u);
  EXPECT_EQ(page.buttons[0].name, "ar_poumons_respirer");
  EXPECT_EQ(page.buttons[0].rect, (std::array<double, 4>{0.1, 0.6, 0.25, 0.2}));
  // A rect holds left, top, width and height as fractions of the page, so this button covers the
  // whole page, which is allowed.
  EXPECT_EQ(page.buttons[1].rect, (std::array<double, 4>{0.0, 0.0, 1.0, 1.0}));
  ASSERT_EQ(faults.warnings().size(), 1u);
  // The path gives the button's index, counted from zero.
  EXPECT_EQ(faults.warnings()[0].path, "/buttons/1/colour");

  // A page with no buttons has none; the width reader passes over them.
  PrintedPage plain;
  DataFaults none("targets/a.json");
  ASSERT_TRUE(readPrintedPageText(R"({"width": 0.3})", plain, none));
  EXPECT_TRUE(plain.buttons.empty());
  double metres = 0.0;
  DataFaults widthOnly("targets/a.json");
  // This reader does not look at the buttons' type either: 7 is no list, yet it brings neither a
  // fault nor a warning.
  EXPECT_TRUE(readPageWidthText(R"({"width": 0.3, "buttons": 7})", metres, widthOnly));
  EXPECT_TRUE(widthOnly.warnings().empty());
}

TEST(PrintedPage, RefusesButtonsThatCannotBePressed) {
  std::string many = R"({"width": 0.21, "buttons": [)";
  // Seventeen buttons, one above the limit, with differing names and good rects, so that their
  // number is the sole fault.
  for (int i = 0; i < 17; ++i) {
    many += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) +
            R"(", "rect": [0, 0, 0.1, 0.1]})";
  }
  many += "]}";
  // Puts a good width beside the buttons under test, so the first fault must come from the
  // buttons.
  auto page = [](const std::string& buttons) {
    return R"({"width": 0.21, "buttons": )" + buttons + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* path;
  };
  // A rect must have a size above zero and lie within the page. [0, 0.6, 0.5, 0.5] ends at 0.6 +
  // 0.5 = 1.1 and so passes the bottom edge. A wrong entry is reported by its index in the rect, a
  // wrong count or extent by the rect itself. For a repeated name the second button is at fault.
  const std::vector<Case> cases = {
      {"buttons not a list", page(R"({"name": "a"})"), "/buttons"},
      {"a button not an object", page(R"([3])"), "/buttons/0"},
      {"no name", page(R"([{"rect": [0, 0, 0.5, 0.5]}])"), "/buttons/0/name"},
      {"name not text", page(R"([{"name": 4, "rect": [0, 0, 0.5, 0.5]}])"), "/buttons/0/name"},
      {"empty name", page(R"([{"name": "", "rect": [0, 0, 0.5, 0.5]}])"), "/buttons/0/name"},
      {"overlong name",
       page(R"([{"name": ")" + std::string(kMaxPageButtonNameBytes + 1, 'n') +
            R"(", "rect": [0, 0, 0.5, 0.5]}])"),
       "/buttons/0/name"},
      {"the same name twice",
       page(
           R"([{"name": "a", "rect": [0, 0, 0.5, 0.5]}, {"name": "a", "rect": [0.5, 0.5, 0.5, 0.5]}])"),
       "/buttons/1/name"},
      {"no rect", page(R"([{"name": "a"}])"), "/buttons/0/rect"},
      {"three numbers", page(R"([{"name": "a", "rect": [0, 0, 0.5]}])"), "/buttons/0/rect"},
      {"five numbers", page(R"([{"name": "a", "rect": [0, 0, 0.5, 0.5, 1]}])"), "/buttons/0/rect"},
      {"text in the rect", page(R"([{"name": "a", "rect": [0, "0", 0.5, 0.5]}])"),
       "/buttons/0/rect/1"},
      {"not finite", page(R"([{"name": "a", "rect": [0, 0, 1e999, 0.5]}])"), "/buttons/0/rect/2"},
      {"empty", page(R"([{"name": "a", "rect": [0.2, 0.2, 0, 0.5]}])"), "/buttons/0/rect"},
      {"negative size", page(R"([{"name": "a", "rect": [0.6, 0.2, -0.5, 0.5]}])"),
       "/buttons/0/rect"},
      {"left of the page", page(R"([{"name": "a", "rect": [-0.1, 0, 0.5, 0.5]}])"),
       "/buttons/0/rect"},
      {"past its bottom", page(R"([{"name": "a", "rect": [0, 0.6, 0.5, 0.5]}])"),
       "/buttons/0/rect"},
      {"more than sixteen", many, "/buttons"},
      {"a good width does not save them", page(R"([{"name": "a", "rect": [0, 0, 2, 2]}])"),
       "/buttons/0/rect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintedPage out;
    out.width = 0.5;
    DataFaults faults("targets/a.json");
    EXPECT_FALSE(readPrintedPageText(c.text, out, faults));
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.all()[0].path, c.path);
    // The texts built by page have a good width of 0.21, which must not be written when the
    // buttons are refused.
    EXPECT_EQ(out.width, 0.5);
    EXPECT_TRUE(out.buttons.empty());
  }
  // Every bad button is reported, and a bad width beside them too.
  PrintedPage out;
  DataFaults faults("targets/a.json");
  EXPECT_FALSE(readPrintedPageText(
      R"({"width": -1, "buttons": [{"name": "", "rect": [0, 0, 1, 1]}, {"name": "b"}]})", out,
      faults));
  // Reading goes on after a fault: the negative width, the empty name and the missing rect are
  // reported in that order.
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults.all()[0].path, "/width");
  EXPECT_EQ(faults.all()[1].path, "/buttons/0/name");
  EXPECT_EQ(faults.all()[2].path, "/buttons/1/rect");
}

}  // namespace
}  // namespace platform
