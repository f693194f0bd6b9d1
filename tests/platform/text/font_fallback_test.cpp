/*
 * Checks which font draws each character and what is reported when a font or fonts.json cannot be
 * used. Tests that need faulty or unusual fonts fill a scratch folder, point the text system at
 * it, lay out short texts, then read the resulting glyphs and the captured log. The faulty-font
 * and faulty-JSON tests also run the folder checker on the same files, so the log and the checker
 * must agree. Files have to be in place before the folder is set, and the log is examined after a
 * layout, since that is when faults are said.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/JsonFile.h"
#include "platform/text/FontCheck.h"
#include "tests/platform/text/TextFixture.h"

namespace platform::test {
namespace {

// Adds a way to read a font's raw bytes, so that a test can cut it short, and a way to tell a
// fixed-width font from a proportional one by its advances.
class FontFallbackTest : public TextTest {
 protected:
  static std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The empty braces make an end-of-stream iterator, so the whole file is read. A file that
    // fails to open gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The horizontal step from one glyph to the next in a text of two equal letters.
  float stepOf(const char* twoLetters) {
    // The box is far wider than two glyphs of 40 pixels, so no line break can come between them
    // and spoil the step.
    const TextLayout out = layOut(twoLetters, box(40, 1000, 100));
    EXPECT_EQ(out.glyphs.size(), 2u);
    // With any other glyph count the step is 0, which avoids indexing past the end; the
    // expectation above has already failed the test by then.
    return out.glyphs.size() == 2 ? out.glyphs[1].rect.min.x - out.glyphs[0].rect.min.x : 0;
  }
};

// Both families have the plain Latin letters, so the order of the chain decides which one draws
// them.
constexpr const char* kMonoThenSans = R"({
  "default": "Mono",
  "fallback": ["Mono", "Sans"],
  "families": {"Mono": {"regular": "mono.ttf"}, "Sans": {"regular": "sans.ttf"}}
})";

TEST_F(FontFallbackTest, EachCharacterIsDrawnByTheFirstFontOfTheChainThatHasIt) {
  // This font comes from the system's folder, not the shipped one; where it is not installed,
  // copy_file throws and the test fails.
  copyFont(kDebianDejaVu / "DejaVuSansMono.ttf", "mono.ttf");
  copyFont(kShippedFonts / "DejaVuSans.ttf", "sans.ttf");
  write("fonts.json", kMonoThenSans);
  useScratchFonts();
  // The mono font draws the letters it has: every advance is the same.
  EXPECT_EQ(stepOf("AA"), stepOf("ii"));
  // It has no "ff" ligature character; the next family of the chain draws it.
  const TextLayout ligature = layOut("Aﬀ", box(40, 1000, 100));
  EXPECT_FALSE(ligature.missingCharacters);
  EXPECT_EQ(ligature.glyphs.size(), 2u);
  EXPECT_TRUE(capture.lines().empty());

  // Without the second family, it is a box.
  write("fonts.json", R"({"default": "Mono", "fallback": ["Mono"],
                           "families": {"Mono": {"regular": "mono.ttf"}}})");
  // Setting the same folder again is what makes the rewritten fonts.json count; the layout below
  // expects the shorter chain.
  useScratchFonts();
  EXPECT_TRUE(layOut("Aﬀ", box(40, 1000, 100)).missingCharacters);
  // A label asking for a family fonts.json lacks is drawn in the default one, said once.
  TextSettings named = box(40, 1000, 100);
  named.font = "Arial";
  EXPECT_EQ(layOut("AA", named).glyphs.size(), 2u);
  EXPECT_EQ(layOut("AA", named).glyphs.size(), 2u);
  EXPECT_EQ(capture.count(
                "fonts/fonts.json: has no family \"Arial\"; texts in it are drawn in the default "
                "family"),
            1u);
}

TEST_F(FontFallbackTest, AFontThatCannotBeReadIsLoggedOnceAndSkipped) {
  // Real font bytes, so that the truncated case starts like a valid font and breaks only further
  // in.
  const std::string dejavu = readBytes(kShippedFonts / "DejaVuSans.ttf");
  struct Case {
    const char* what;
    std::string bytes;  // empty with `folder`: a directory stands there
    bool folder;
    bool absent;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"an empty file", "", false, false, "is empty"},
      {"random bytes", "\x13\x37 not a font at all \x00\xff\xfe", false, false,
       "is not a font file FreeType can read"},
      {"a truncated font", dejavu.substr(0, 4096), false, false,
       "is not a font file FreeType can read"},
      {"a missing file", "", false, true, "there is no such file"},
      {"a directory", "", true, false, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder. Otherwise the broken.ttf of the truncated case would
    // still be there for the missing-file case.
    std::filesystem::remove_all(scratch);
    copyFont(kShippedFonts / "DejaVuSans.ttf", "sans.ttf");
    if (c.folder) {
      std::filesystem::create_directories(scratch / "fonts" / "broken.ttf");
    } else if (!c.absent) {
      write("broken.ttf", c.bytes);
    }
    // The broken family is the default, so every character must pass over it to reach Sans.
    write("fonts.json", R"({"default": "Broken", "fallback": ["Sans"],
      "families": {"Broken": {"regular": "broken.ttf"}, "Sans": {"regular": "sans.ttf"}}})");
    useScratchFonts();
    capture.clear();
    // Three layouts of the same text must leave one log line in all. The word has five characters,
    // hence five glyphs, though its ç takes two bytes in UTF-8.
    for (int frame = 0; frame < 3; ++frame) {
      const TextLayout out = layOut("Leçon", box(20, 200, 100));
      EXPECT_EQ(out.glyphs.size(), 5u);
      EXPECT_FALSE(out.missingCharacters);
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text,
              std::string("fonts/broken.ttf: ") + c.fault + "; texts are drawn without it");
    // kitab check says the same of the file.
    const std::vector<DataFault> faults = checkFontFolder(scratch / "fonts");
    // The checker gives the same path and fault, without the ending about how texts are drawn.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text(), std::string("fonts/broken.ttf: ") + c.fault);
  }
}

TEST_F(FontFallbackTest, WithoutFontsEveryCharacterIsABoxAndLayoutStillWorks) {
  // A folder that does not exist is not a fault: nothing is logged and the checker finds nothing.
  text.setFontFolder(scratch / "nowhere");
  TextSettings s = box(20, 60, 1000);
  const TextLayout out = layOut("abc def ghi", s);
  EXPECT_TRUE(out.missingCharacters);
  // Eleven characters less two spaces, which give no glyph, leave nine boxes. At 12 pixels each,
  // the six letters of two words take 72, over the width of 60, so each word gets its own line.
  EXPECT_EQ(out.glyphs.size(), 9u);
  EXPECT_EQ(out.lineCount, 3);
  for (const GlyphQuad& q : out.glyphs) EXPECT_EQ(q.rect.size(), (Vec2{12.0f, 14.0f}));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(checkFontFolder(scratch / "nowhere").empty());

  // A fonts folder without fonts.json is a fault, said once.
  write("readme.txt", "no fonts here");
  useScratchFonts();
  EXPECT_TRUE(layOut("a", s).missingCharacters);
  EXPECT_TRUE(layOut("a", s).missingCharacters);
  ASSERT_EQ(capture.lines().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and leaves the rest of the message free.
  EXPECT_EQ(capture.lines()[0].text.rfind("fonts/fonts.json: ", 0), 0u);
}

TEST_F(FontFallbackTest, AStyleAFamilyHasNoFaceForIsSynthesised) {
  copyFont(kShippedFonts / "DejaVuSans.ttf", "sans.ttf");
  write("fonts.json", R"({"default": "Sans", "families": {"Sans": {"regular": "sans.ttf"}}})");
  useScratchFonts();
  const TextSettings s = box(40, 400, 100);
  const TextLayout regular = layOut("l", s);
  const TextLayout bold = layOut("<b>l</b>", s);
  ASSERT_EQ(regular.glyphs.size(), 1u);
  ASSERT_EQ(bold.glyphs.size(), 1u);
  // Emboldened by a 24th of the em: a little under two pixels at 40.
  EXPECT_NEAR(bold.glyphs[0].rect.size().x - regular.glyphs[0].rect.size().x, 1.7f, 1.0f);
  // The bold glyph needs its own place in the atlas; sharing the regular one's would draw the
  // wrong shape.
  EXPECT_NE(bold.glyphs[0].uv, regular.glyphs[0].uv);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(FontFallbackTest, FaultsInFontsJsonAreLoggedWithTheirPath) {
  struct Case {
    const char* what;
    const char* json;
    const char* fault;
  };
  // Each expected text is a prefix: the file, then the path inside the JSON, with list positions
  // counted from 0, so /fallback/1 is the second name. The last case stops after the file name,
  // leaving the parse error's wording open.
  const std::vector<Case> cases = {
      {"no families", R"({"default": "Sans"})", "fonts/fonts.json: /families: is missing"},
      {"a default no family has",
       R"({"default": "Serif", "families": {"Sans": {"regular": "sans.ttf"}}})",
       "fonts/fonts.json: /default: names no family of /families"},
      {"an unknown fallback",
       R"({"default": "Sans", "fallback": ["Sans", "Serif"], "families": {"Sans": {"regular": "sans.ttf"}}})",
       "fonts/fonts.json: /fallback/1: names no family of /families"},
      {"a fallback that is no name",
       R"({"default": "Sans", "fallback": [3], "families": {"Sans": {"regular": "sans.ttf"}}})",
       "fonts/fonts.json: /fallback/0: expects the name of a family, not a whole number"},
      {"a family without a regular face",
       R"({"default": "Sans", "families": {"Sans": {"regular": "sans.ttf"}, "B": {"bold": "sans.ttf"}}})",
       "fonts/fonts.json: /families/B: has no regular face"},
      {"a file out of the folder",
       R"({"default": "Sans", "families": {"Sans": {"regular": "sans.ttf", "bold": "../sans.ttf"}}})",
       "fonts/fonts.json: /families/Sans/bold: '../sans.ttf' leaves the content folder"},
      {"an unknown face",
       R"({"default": "Sans", "families": {"Sans": {"regular": "sans.ttf", "light": "x"}}})",
       "fonts/fonts.json: /families/Sans/light: is not a face of a family"},
      {"not JSON", R"({"default": )", "fonts/fonts.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(scratch);
    copyFont(kShippedFonts / "DejaVuSans.ttf", "sans.ttf");
    write("fonts.json", c.json);
    useScratchFonts();
    capture.clear();
    layOut("a", box(20, 100, 100));
    layOut("a", box(20, 100, 100));
    // One fault may bring further lines, so only the first is compared. It has to be an assertion
    // because that first line is read next.
    ASSERT_GE(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text.rfind(c.fault, 0), 0u) << capture.lines()[0].text;
    const std::vector<DataFault> faults = checkFontFolder(scratch / "fonts");
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].text().rfind(c.fault, 0), 0u) << faults[0].text();
    // Said when the fonts were first needed, not at every layout.
    const std::size_t said = capture.lines().size();
    layOut("b", box(20, 100, 100));
    EXPECT_EQ(capture.lines().size(), said);
  }
}

// Every label text of the shipped scenes, French and Arabic.
void collectTexts(const nlohmann::json& v, std::vector<std::string>& out) {
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      // Only strings under a "text" key count, at any depth. The recursive call below does nothing
      // for a string, as it is neither object nor array.
      if (key == "text" && value.is_string()) out.push_back(value.get<std::string>());
      collectTexts(value, out);
    }
  } else if (v.is_array()) {
    for (const nlohmann::json& e : v) collectTexts(e, out);
  }
}

TEST_F(FontFallbackTest, TheShippedFontsCheckCleanAndHaveEveryShippedCharacter) {
  EXPECT_TRUE(checkFontFolder(kShippedFonts).empty());
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(KITAB_TEST_CONTENT_DIR) / "scenes")) {
    nlohmann::json scene;
    DataFaults faults(entry.path().string());
    ASSERT_TRUE(readJsonFile(entry.path(), scene, faults)) << entry.path();
    collectTexts(scene, texts);
  }
  // Guards against an empty pass: if the scenes moved or the key changed its name, the loop below
  // would have nothing to check.
  ASSERT_GT(texts.size(), 50u);
  for (const std::string& t : texts) {
    // Bold may be drawn from another font file than normal, with its own set of characters, so
    // each text is tried in both.
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
      TextSettings s = box(24, 400, 200);
      s.style = style;
      EXPECT_FALSE(layOut(t, s).missingCharacters) << t;
    }
  }
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace platform::test
