#include "platform/render/Shader.h"
#include "AssetsFixture.h"
#include "platform/render/Material.h"

namespace platform::test {
namespace {

TEST_F(AssetsTest, ShaderTakesItsPassesInOrderAndItsFloatDefaults) {
  write("shaders/light.json", R"({"type": "Shader", "fields": {
    "name": "Custom/Light", "passes": ["Light", "Shape"], "properties": {"_Strength": 2}}})");
  Shader* s = loadClean<Shader>("shaders/light.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->passCount(), 2);
  EXPECT_EQ(s->passName(1), "Shape");
  EXPECT_EQ(s->findPass("Light"), 0);
  const Material m(*s);
  EXPECT_FLOAT_EQ(m.getFloat("_Strength"), 2.0f);
  EXPECT_EQ(m.passCount(), 2);
}

TEST_F(AssetsTest, ShaderWithANameOnlyHasOnePass) {
  write("shaders/plain.json", R"({"type": "Shader", "fields": {"name": "Custom/Plain"}})");
  Shader* s = loadClean<Shader>("shaders/plain.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->passCount(), 1);
}

TEST_F(AssetsTest, ShaderFaultsNameTheirPlace) {
  const std::string file = "shaders/bad.json";
  struct Case {
    const char* what;
    const char* fields;
    ExpectedFault fault;
  };
  const Case cases[] = {
      {"no name", R"({"passes": ["A"]})", {file, "/fields/name", "is missing"}},
      {"empty name", R"({"name": ""})", {file, "/fields/name", "must not be empty"}},
      {"no passes", R"({"name": "S", "passes": []})", {file, "/fields/passes", "1..16"}},
      {"twice", R"({"name": "S", "passes": ["A", "A"]})", {file, "/fields/passes/1", "twice"}},
      {"empty pass", R"({"name": "S", "passes": [""]})", {file, "/fields/passes/0", "empty"}},
      {"unknown member", R"({"name": "S", "colour": 1})", {file, "/fields/colour", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault(file, std::string(R"({"type": "Shader", "fields": )") + c.fields + "}", c.fault);
  }
}

}  // namespace
}  // namespace platform::test
