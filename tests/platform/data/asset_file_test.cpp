// Damaged JSON asset files: each is refused with its fault, and no asset is kept.
#include "DataFixture.h"

namespace platform::test {
namespace {

// Adds a second asset type, read by a function of its own, so that the checks on name and fields
// can be tried on both routes.
class AssetFileTest : public DataTest {
 protected:
  AssetFileTest() {
    // A kind with a reader of its own, beside the registered Palette.
    assets.addJsonLoader("Swatch", [](const nlohmann::json&, const std::string&, AssetDatabase&,
                                      DataFaults&) { return std::make_shared<Palette>(); });
  }

  // Each call overwrites the same file and loads it again. The faults come back as texts, empty
  // when the asset was loaded.
  std::vector<std::string> load(const std::string& text) {
    write("palettes/bad.json", text);
    DataFaults faults("scene");
    Object* asset = assets.load("palettes/bad.json", faults, "/at");
    // Either an asset or at least one fault must come back, not both and not neither.
    EXPECT_EQ(asset == nullptr, !faults.empty());
    std::vector<std::string> texts;
    for (const auto& f : faults.all()) texts.push_back(f.text());
    return texts;
  }
};

struct BrokenAsset {
  const char* what;
  const char* text;
  const char* fault;  // after "palettes/bad.json: "
};

// The texts start with the asset file's path, not with the "scene" and "/at" that load() passes
// in. In the last row, 1e39 is past the float maximum of about 3.4e38, and the path ends in 1
// because list items count from 0.
TEST_F(AssetFileTest, EachBrokenAssetFileIsRefusedWithItsFault) {
  const std::vector<BrokenAsset> cases = {
      {"not an object", "[]", "an asset file is an object with a \"type\""},
      {"type missing", "{}", "an asset file is an object with a \"type\""},
      {"type not a string", R"({"type": 5})", "an asset file is an object with a \"type\""},
      {"unknown type", R"({"type": "Nope"})", "/type: unknown asset type 'Nope'"},
      {"unknown member", R"({"type": "Palette", "feilds": {}})",
       "/feilds: is not a member of an asset (type, name, fields)"},
      {"name not a string", R"({"type": "Palette", "name": 5})",
       "/name: expects a string, not a whole number"},
      {"name not a string, own reader", R"({"type": "Swatch", "name": []})",
       "/name: expects a string, not an array"},
      {"fields not an object", R"({"type": "Palette", "fields": []})",
       "/fields: expects an object, not an array"},
      {"fields not an object, own reader", R"({"type": "Swatch", "fields": 1})",
       "/fields: expects an object, not a whole number"},
      {"key given twice", R"({"type": "Palette", "type": "Palette"})",
       "/type: is a key this object already has"},
      {"number past a float", R"({"type": "Palette", "fields": {"weights": [1, 1e39]}})",
       "/fields/weights/1: is out of range for a 32-bit float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing the whole list also checks that there is exactly one fault.
    EXPECT_EQ(load(c.text), std::vector<std::string>{std::string("palettes/bad.json: ") + c.fault});
    // The rows share one path and one database, so this shows after each row that nothing is held.
    EXPECT_EQ(assets.count(), 0u);
  }
}

TEST_F(AssetFileTest, TheNameGivenIsTheAssetsName) {
  EXPECT_EQ(load(R"({"type": "Palette", "name": "Warm"})"), std::vector<std::string>{});
  DataFaults faults("scene");
  // Asks for the same path again and expects the name from the file's "name" member, not one made
  // from the path.
  EXPECT_EQ(assets.load("palettes/bad.json", faults, "")->name(), "Warm");
}

}  // namespace
}  // namespace platform::test
