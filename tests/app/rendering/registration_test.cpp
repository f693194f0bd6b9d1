/*
 * Checks what the components declare to the type registry and the values they start with. One test
 * compares each type's field names and access with a table, one sets an enum field by name as
 * scene data does, and one reads the defaults of components built outside a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/rendering/CustomLight.h"
#include "app/rendering/JobRender.h"
#include "app/rendering/NewBehaviourScript.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

class RegistrationTest : public RenderingTest {};

TEST_F(RegistrationTest, EveryTypeListsItsFieldsInDeclarationOrder) {
  struct Case {
    const char* type;
    std::vector<std::string> fields;
    // The subset of fields that only code may set; the other listed fields must stay open to scene
    // data.
    std::vector<std::string> codeOnly;
  };
  const Case cases[] = {
      {"CustomLight",
       {"m_Kind", "m_Color", "m_Intensity", "m_Range", "m_Size", "m_TubeLength"},
       {}},
      {"CustomLightRenderer",
       {"m_LightShader", "m_LightMaterial", "m_CubeMesh", "m_SphereMesh", "m_Cameras"},
       {"m_LightMaterial", "m_Cameras"}},
      {"Portal", {"MainCamera", "PortalCameras", "Source", "Destination"}, {}},
      {"JobRender",
       {"mesh", "computeSize", "batchSize", "scale", "mat", "output", "handleCalculate",
        "matrices"},
       {"output", "handleCalculate", "matrices"}},
      {"jobdemo", {}, {}},
      {"NewBehaviourScript", {"lineCount", "radius", "lineMaterial"}, {"lineMaterial"}},
      {"Texturedraw", {}, {}},
      {"ExampleUseof_Slicer", {"capMaterial"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = engine.registry().find(c.type);
    // Leaves the whole test at the first missing type, before the pointer is used.
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo& f : type->fields) {
      names.push_back(f.name);
      // What the component makes at run time is closed to scene data.
      const bool code = std::find(c.codeOnly.begin(), c.codeOnly.end(), f.name) != c.codeOnly.end();
      // Checked both ways: a run-time field left open fails, and so does a tuning field that is
      // closed.
      EXPECT_EQ(f.access == FieldAccess::Code, code) << f.name;
    }
    // Compares whole vectors, so a missing, extra or moved field fails.
    EXPECT_EQ(names, c.fields);
  }
  // find() needs no null check here, because the loop has already asserted that this type is
  // registered.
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
  // An unknown name is reported through the return value.
  EXPECT_FALSE(kind->set(light, Value(std::string("Cone"))));
  // The number matters outside the enum: the renderer passes it on in the light's parameter
  // vector, where a tube is expected as 1.
  EXPECT_EQ(static_cast<std::int32_t>(CustomLight::Kind::Tube), 1);
}

TEST_F(RegistrationTest, NewComponentsStartWithTheirTuning) {
  // Built without a scene object, so these are the plain initial values, before enabling has
  // changed them.
  const CustomLight light;
  EXPECT_EQ(light.m_Kind, CustomLight::Kind::Sphere);
  EXPECT_EQ(light.m_Color, kColorWhite);
  EXPECT_EQ(light.m_Intensity, 1.0f);
  EXPECT_EQ(light.m_Range, 10.0f);
  EXPECT_EQ(light.m_Size, 0.5f);
  EXPECT_EQ(light.m_TubeLength, 1.0f);

  const JobRender spiral;
  EXPECT_EQ(spiral.computeSize, 100000);
  EXPECT_EQ(spiral.batchSize, 100);
  EXPECT_EQ(spiral.scale, 3.0f);
  EXPECT_FALSE(spiral.output.isCreated());  // allocated when enabled, not before

  const NewBehaviourScript fan;
  EXPECT_EQ(fan.lineCount, 100);
  EXPECT_EQ(fan.radius, 3.0f);
}

}  // namespace
}  // namespace app::test
