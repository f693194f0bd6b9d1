#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rendering/CustomLight.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

class RegistrationTest : public RenderingTest {};

TEST_F(RegistrationTest, EveryTypeListsItsFieldsInDeclarationOrder) {
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"CustomLight", {"m_Kind", "m_Color", "m_Intensity", "m_Range", "m_Size", "m_TubeLength"}},
      {"CustomLightRenderer",
       {"m_LightShader", "m_LightMaterial", "m_CubeMesh", "m_SphereMesh", "m_Cameras"}},
      {"Portal", {"MainCamera", "PortalCameras", "Source", "Destination"}},
      {"JobRender",
       {"mesh", "computeSize", "batchSize", "scale", "mat", "output", "handleCalculate",
        "matrices"}},
      {"jobdemo", {}},
      {"NewBehaviourScript", {"lineCount", "radius", "lineMaterial"}},
      {"Texturedraw", {}},
      {"ExampleUseof_Slicer", {"capMaterial"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = engine.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo& f : type->fields) names.push_back(f.name);
    EXPECT_EQ(names, c.fields);
  }
  ASSERT_NE(engine.registry().find("CustomLightRenderer")->operation("Cleanup"), nullptr);
}

TEST_F(RegistrationTest, SceneDataSetsTheLightsKindByName) {
  const TypeInfo* type = engine.registry().find("CustomLight");
  ASSERT_NE(type, nullptr);
  auto& light = object("Light").addComponent<CustomLight>();
  const FieldInfo* kind = type->field("m_Kind");
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(kind->set(light, Value(std::string("Tube"))));
  EXPECT_EQ(light.m_Kind, CustomLight::Kind::Tube);
  EXPECT_FALSE(kind->set(light, Value(std::string("Cone"))));
  EXPECT_EQ(static_cast<std::int32_t>(CustomLight::Kind::Tube), 1);
}

}  // namespace
}  // namespace app::test
