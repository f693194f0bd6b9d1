// Damaged build lists: each is refused with its faults, leaving no scene listed.
#include "DataFixture.h"

namespace platform::test {
namespace {

class BuildListTest : public DataTest {
 protected:
  // The faults of reading `text` as build.json (none written when null).
  std::vector<std::string> read(const char* text) {
    // Passing null leaves the directory as it stands, so a build.json from an earlier call would
    // still be read. A case without a file must therefore come before the first call that writes
    // one.
    if (text != nullptr) write("build.json", text);
    DataFaults faults("build.json");
    const bool ok = source.readBuildList(faults);
    // The return value and the fault list must tell the same story: true exactly when no fault was
    // added.
    EXPECT_EQ(ok, faults.empty());
    // The same source serves each call in a test, so a refused file must also clear the names of
    // an earlier, good reading.
    if (!ok) {
      EXPECT_TRUE(source.buildList().empty());
    }
    std::vector<std::string> texts;
    for (const auto& f : faults.all()) texts.push_back(f.text());
    return texts;
  }
};

// The object around the brackets is a level too: nested(2) gives {"scenes": [[]]}, which is three
// levels deep.
std::string nested(int depth) {
  return R"({"scenes": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

struct BrokenList {
  const char* what;
  const char* text;   // null: no build.json at all
  const char* fault;  // after "build.json: "; empty to check the start only
};

TEST_F(BuildListTest, EachBrokenListIsRefusedWithItsFault) {
  // The table keeps only a c_str() pointer into this string, so it must outlive the loop. With 250
  // arrays it is past the 200 levels a document may nest by default.
  const std::string tooDeep = nested(250);
  // "no file" has to stay the first row, since the rows after it leave a build.json behind.
  const std::vector<BrokenList> cases = {
      {"no file", nullptr, "there is no such file"},
      {"not JSON", R"({"scenes": ["intro")", ""},
      {"not an object", R"(["intro"])",
       "a build list is an object with an array \"scenes\", not an array"},
      {"scenes missing", "{}", "/scenes: a build list needs an array of scene names"},
      {"scenes not a list", R"({"scenes": "intro"})",
       "/scenes: expects an array of scene names, not a string"},
      {"name not a string", R"({"scenes": ["intro", 3]})",
       "/scenes/1: expects a scene name (no '/', '\\' or control characters)"},
      {"empty name", R"({"scenes": [""]})",
       "/scenes/0: expects a scene name (no '/', '\\' or control characters)"},
      {"name with a control character", "{\"scenes\": [\"in\\u0007tro\"]}",
       "/scenes/0: expects a scene name (no '/', '\\' or control characters)"},
      {"misspelt member", R"({"scenes": ["intro"], "scene": ["hub"]})",
       "/scene: is not a member of a build list (scenes)"},
      {"key given twice", R"({"scenes": ["intro"], "scenes": ["hub"]})",
       "/scenes: is a key this object already has"},
      {"nested too deep", tooDeep.c_str(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = read(c.text);
    // Stops the test here when the count is wrong, because faults[0] below needs an element.
    ASSERT_EQ(faults.size(), 1u);
    // An empty fault marks a row whose wording is left open. rfind from position 0 can match only
    // at the very start, so a result of 0 means the text begins with the file name.
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(faults[0].rfind("build.json: ", 0), 0u) << faults[0];
    } else {
      EXPECT_EQ(faults[0], std::string("build.json: ") + c.fault);
    }
  }
}

TEST_F(BuildListTest, AHugeListIsReadWholeAndARepeatFoundAtItsEnd) {
  constexpr int kScenes = 100'000;
  std::string text = R"({"scenes": [)";
  // The list is left unclosed so that it can be ended in two ways below. Only the first name goes
  // without a comma: "s0","s1" and so on.
  for (int i = 0; i < kScenes; ++i) text += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
  EXPECT_EQ(read((text + "]}").c_str()), std::vector<std::string>{});
  ASSERT_EQ(source.buildList().size(), static_cast<std::size_t>(kScenes));
  EXPECT_EQ(source.buildList().back(), "s" + std::to_string(kScenes - 1));

  // The names run from s0 to s99999, so the added one has index 100000. The fault points there, at
  // the repeat, and not at /scenes/7 where the name first stood.
  EXPECT_EQ(read((text + R"(, "s7"]})").c_str()),
            std::vector<std::string>{"build.json: /scenes/" + std::to_string(kScenes) +
                                     ": the scene 's7' is listed twice"});
}

TEST_F(BuildListTest, TextIsReadAsAFileIs) {
  std::vector<std::string> scenes;
  DataFaults faults("build.json");
  EXPECT_TRUE(readBuildListText(R"({"scenes": ["intro", "hub"]})", scenes, faults));
  EXPECT_EQ(scenes, (std::vector<std::string>{"intro", "hub"}));
  // The vector still holds the two names of the reading above, so finding it empty afterwards
  // shows that a refusal clears what the caller passed in.
  EXPECT_FALSE(readBuildListText(R"({"scenes": ["intro", "intro"]})", scenes, faults));
  EXPECT_TRUE(scenes.empty());
  EXPECT_EQ(faults.size(), 1u);
}

}  // namespace
}  // namespace platform::test
