// The test behind `kitab check`'s warning about Arabic stored unshaped: letters in logical
// order are found wherever they stand, shaped text (presentation forms) and the block's marks,
// digits and punctuation never are, and malformed UTF-8 is never read as a letter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "apps/kitab/UnshapedArabic.h"

namespace kitab {
namespace {

TEST(UnshapedArabic, FindsLettersButNotShapedTextOrMalformedBytes) {
  struct Case {
    const char* what;
    // A view with its own length, because one case has a zero byte in the middle; a plain C string
    // would end there and lose the letter after it.
    std::string_view text;
    bool unshaped;
  };
  using namespace std::string_view_literals;
  // The malformed cases turn on exact bytes. Alef, U+0627, is D8 A7; E0 98 A7 carries the same
  // value in three bytes and must not count. In E0 98 D8 A7 the first sequence is cut short, and
  // reading has to resume at D8 for the letter to be found. DD BF and DE 80 are neighbours, U+077F
  // and U+0780, on either side of the supplement's end.
  const Case cases[] = {
      {"empty", ""sv, false},
      {"Latin with accents", "Le cœur et la circulation du sang"sv, false},
      {"a word in logical order", "مرحبا"sv, true},
      {"one letter after French", "Commencer  ابدأ"sv, true},
      {"the first letter of the block (U+0620)", "\xD8\xA0"sv, true},
      {"a letter of the supplement (U+0750)", "\xDD\x90"sv, true},
      {"the last letter of the supplement (U+077F)", "\xDD\xBF"sv, true},
      {"presentation forms in visual order", "Bienvenue  \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"sv, false},
      {"a lam-alef ligature", "\uFEFB"sv, false},
      {"shaped text with a letter left over", "\uFEE5\uFE8D \xD8\xA7"sv, true},
      {"Arabic comma, question mark, digits", "\xD8\x8C \xD8\x9F \xD9\xA1\xD9\xA2"sv, false},
      {"vowel marks and tatweel", "\xD9\x8E\xD9\x91\xD9\x80"sv, false},
      {"the character after the supplement (U+0780)", "\xDE\x80"sv, false},
      {"a lone lead byte of a letter", "\xD8"sv, false},
      {"a letter's continuation byte alone", "\xA7"sv, false},
      {"an overlong form of alef (U+0627)", "\xE0\x98\xA7"sv, false},
      {"a surrogate", "\xED\xA0\x80"sv, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80"sv, false},
      {"a cut sequence, then a letter", "\xE0\x98\xD8\xA7"sv, true},
      {"an embedded zero byte, then a letter", "a\0\xD8\xA7"sv, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsUnshapedArabic(c.text), c.unshaped) << c.what;
  }
}

TEST(UnshapedArabic, WarnsAtTheJsonPathOfEveryUnshapedString) {
  // The second object holds only presentation forms, which the JSON parser decodes from their
  // escapes, so it must add no warning.
  const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
    {"name": "مرحبا", "components": [{"type": "Text", "fields": {"text": "Bienvenue  مرحبا"}}]},
    {"name": "Shaped", "components": [{"type": "Text", "fields": {"text": "\uFE8E\uFE92"}}]},
    {"name": "Odd/key", "components": [{"type": "X", "fields": {"a/b": ["", "ابدأ"]}}]}]})");
  platform::DataFaults faults("scenes/s.json");
  warnUnshapedArabic(scene, faults);
  std::vector<std::string> paths;
  for (const platform::DataFault& w : faults.warnings()) paths.push_back(w.path);
  // The order is that of the walk: nlohmann::json keeps object keys sorted, so "components" comes
  // before "name" although the text has them the other way round. The key "a/b" appears as "a~1b",
  // JSON Pointer's escape for a slash, and the empty string at index 0 is passed over.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/objects/0/components/0/fields/text", "/objects/0/name",
                                      "/objects/2/components/0/fields/a~1b/1"}));
  EXPECT_TRUE(faults.empty());  // warnings only: the scene still loads
}

}  // namespace
}  // namespace kitab
