/*
 * Materials are written as JSON through the fixture, loaded back and compared with what the file
 * said. One test sets every kind of property and reads it back through the getters, one gives only
 * a shader, and one runs a table of malformed field sets through expectFault. A texture or sprite
 * that a material refers to is written first, because its reference is resolved while the material
 * loads.
 */
#include "platform/render/Material.h"
#include "AssetsFixture.h"
#include "platform/ui/Sprite.h"

namespace platform::test {
namespace {

TEST_F(AssetsTest, MaterialTakesItsShaderPropertiesTexturesKeywordsAndInstancing) {
  write("textures/grid.json",
        R"({"type": "Texture2D", "fields": {"width": 2, "height": 2, "color": "#FF0000"}})");
  // Both spellings of a slot are covered: _BaseMap uses the long form with its own offset and
  // scale, while _EmissionMap is the asset reference itself. Colours likewise come once as a hex
  // string and once as an array of numbers.
  write("materials/lava.json", R"({"type": "Material", "fields": {
    "shader": "Builtin/Lit",
    "floats": {"Lava": 0.75}, "ints": {"_Cull": 2},
    "vectors": {"Vector3_BB28AB1D": [1, 2, 3, 4]},
    "colors": {"_BaseColor": "#FF8000", "_EmissionColor": [0, 0.5, 1, 1]},
    "textures": {"_BaseMap": {"texture": {"asset": "textures/grid.json"},
                              "offset": [0.5, 0], "scale": [2, 3]},
                 "_EmissionMap": {"asset": "textures/grid.json"}},
    "keywords": ["_EMISSION", "_ALPHATEST_ON"],
    "instancing": true}})");
  Material* m = loadClean<Material>("materials/lava.json");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name(), "lava");
  EXPECT_EQ(m->shaderName(), "Builtin/Lit");
  EXPECT_FLOAT_EQ(m->getFloat("Lava"), 0.75f);
  EXPECT_EQ(m->getInt("_Cull"), 2);
  EXPECT_EQ(m->getVector("Vector3_BB28AB1D"), Vec4(1, 2, 3, 4));
  // color() has to answer with _BaseColor: FF gives 255/255 = 1, 80 gives 128/255, 00 gives 0, and
  // alpha is 1 because six digits name none. The extra parentheses keep the macro from splitting
  // its arguments at the commas inside the braces.
  EXPECT_EQ(m->color(), (Color{1, 128.0f / 255.0f, 0, 1}));
  EXPECT_EQ(m->getColor("_EmissionColor"), (Color{0, 0.5f, 1, 1}));
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTexture()->getPixel(1, 1), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m->getTexture("_EmissionMap"), m->mainTexture());  // one asset, loaded once
  EXPECT_EQ(m->getTextureOffset("_BaseMap"), Vec2(0.5f, 0));
  EXPECT_EQ(m->getTextureScale("_BaseMap"), Vec2(2, 3));
  // The short form has no room for a scale, so the slot must fall back to (1, 1).
  EXPECT_EQ(m->getTextureScale("_EmissionMap"), Vec2(1, 1));
  // The file lists _EMISSION first, so this holds only if the keywords come back sorted and not in
  // file order.
  EXPECT_EQ(m->keywords(), (std::vector<std::string>{"_ALPHATEST_ON", "_EMISSION"}));
  EXPECT_TRUE(m->enableInstancing());
}

TEST_F(AssetsTest, MaterialWithOnlyAShaderKeepsTheShaderDefaults) {
  write("materials/plain.json", R"({"type": "Material", "fields": {"shader": "Builtin/Unlit"}})");
  Material* m = loadClean<Material>("materials/plain.json");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->color(), kColorWhite);
  EXPECT_FALSE(m->enableInstancing());
  EXPECT_TRUE(m->keywords().empty());
}

TEST_F(AssetsTest, MaterialFaultsNameTheFileAndThePath) {
  // The sprite must exist, so that the case using it as a texture fails on its kind and not
  // because the asset is missing.
  write("sprites/star.json", R"({"type": "Sprite", "fields": {}})");
  struct Case {
    const char* what;
    const char* fields;
    ExpectedFault fault;
  };
  const std::string file = "materials/bad.json";
  // Paths lead to the exact member at fault. In ["_A", 3] the first entry is fine, so the fault is
  // at index 1. A property set twice is reported at the later group and names the earlier one.
  const std::vector<Case> cases = {
      {"unknown shader",
       R"({"shader": "Custom/Nope"})",
       {file, "/fields/shader", "there is no shader 'Custom/Nope'"}},
      {"no shader", R"({"floats": {"a": 1}})", {file, "/fields/shader", "is missing"}},
      {"colour set as a float",
       R"({"shader": "Builtin/Lit", "floats": {"_BaseColor": 1}})",
       {file, "/fields/floats/_BaseColor", "declares '_BaseColor' as a vector or colour"}},
      {"float given a string",
       R"({"shader": "Builtin/Lit", "floats": {"Lava": "hot"}})",
       {file, "/fields/floats/Lava", "expects a number"}},
      {"int given a fraction",
       R"({"shader": "Builtin/Lit", "ints": {"_Cull": 1.5}})",
       {file, "/fields/ints/_Cull", "expects a whole number"}},
      {"texture set as a colour",
       R"({"shader": "Builtin/Lit", "colors": {"_BaseMap": "#FFFFFF"}})",
       {file, "/fields/colors/_BaseMap", "declares '_BaseMap' as a texture"}},
      {"bad colour",
       R"({"shader": "Builtin/Lit", "colors": {"_BaseColor": "red"}})",
       {file, "/fields/colors/_BaseColor", "expects a colour"}},
      {"set twice",
       R"({"shader": "Builtin/Lit", "floats": {"X": 1}, "vectors": {"X": [1, 1, 1, 1]}})",
       {file, "/fields/vectors/X", "set already at /fields/floats/X"}},
      {"texture that is a sprite",
       R"({"shader": "Builtin/Lit", "textures": {"_BaseMap": {"asset": "sprites/star.json"}}})",
       {file, "/fields/textures/_BaseMap/asset", "not an asset of the kind"}},
      {"missing texture",
       R"({"shader": "Builtin/Lit", "textures": {"_BaseMap": {"texture": {"asset": "textures/none.json"}}}})",
       {file, "/fields/textures/_BaseMap/texture/asset", "there is no asset"}},
      {"unknown slot member",
       R"({"shader": "Builtin/Lit", "textures": {"_BaseMap": {"tiling": [1, 1]}}})",
       {file, "/fields/textures/_BaseMap/tiling", "is not a member of a texture slot"}},
      {"keyword not a string",
       R"({"shader": "Builtin/Lit", "keywords": ["_A", 3]})",
       {file, "/fields/keywords/1", "expects a string"}},
      {"unknown member",
       R"({"shader": "Builtin/Lit", "colour": "#FFFFFF"})",
       {file, "/fields/colour", "is not a member of a material"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case supplies just the inner object; the last brace closes the outer one.
    expectFault(file, std::string(R"({"type": "Material", "fields": )") + c.fields + "}", c.fault);
  }
}

}  // namespace
}  // namespace platform::test
