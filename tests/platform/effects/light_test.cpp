/*
 * Checks a light from its settings to the frame that carries it. Scene data sets its fields by
 * name through the registry, which turns enum names into values and pulls numbers into range. A
 * light counts as on only while it is enabled and its object is active, and running a frame puts
 * the lights that are on into the render system's list. The fixture calls installEffects first,
 * because the tests look up the Light type and the SceneLights service on its engine.
 */
#include "platform/effects/Light.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/InstallEffects.h"
#include "platform/effects/SceneLights.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

class LightTest : public EngineTest {
 protected:
  LightTest() { installEffects(engine); }
};

TEST_F(LightTest, SceneDataSetsEveryField) {
  Light& light = host<Light>();
  const Registry& r = engine.registry();
  const TypeInfo* type = r.find("Light");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // The vectors are compared in order, so adding, renaming or reordering a field fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"kind", "color", "intensity", "range", "spotAngle"}));

  ASSERT_TRUE(r.setFieldFromData(light, "kind", Value("Spot")).isOk());
  ASSERT_TRUE(r.setFieldFromData(light, "color", Value(Color{1, 0.85f, 0.32f, 1})).isOk());
  ASSERT_TRUE(r.setFieldFromData(light, "intensity", Value(2.5f)).isOk());
  // Whole numbers are accepted for float fields: 4 reads back as 4.0f.
  ASSERT_TRUE(r.setFieldFromData(light, "range", Value(4)).isOk());
  ASSERT_TRUE(r.setFieldFromData(light, "spotAngle", Value(45)).isOk());
  EXPECT_EQ(light.kind(), LightKind::Spot);
  EXPECT_EQ(light.color(), (Color{1, 0.85f, 0.32f, 1}));
  EXPECT_EQ(light.intensity(), 2.5f);
  EXPECT_EQ(light.range(), 4.0f);
  EXPECT_EQ(light.spotAngle(), 45.0f);

  Value kind;
  ASSERT_TRUE(r.getField(light, "kind", kind).isOk());
  EXPECT_EQ(kind, Value("Spot"));
  // An unknown enum name gives a failed result and leaves the earlier Spot in place.
  EXPECT_FALSE(r.setFieldFromData(light, "kind", Value("Area")).isOk());
  EXPECT_EQ(light.kind(), LightKind::Spot);
}

TEST_F(LightTest, ValuesOutOfRangeAreKeptSensible) {
  struct Case {
    const char* field;
    float value;
    float expected;
  };
  // Out-of-range numbers are clamped, not refused: setting spotAngle to 400 succeeds and reads
  // back as 179, and 0 becomes 1.
  const std::vector<Case> cases = {
      {"intensity", -1, 0},
      {"range", -3, 0},
      {"spotAngle", 0, 1},
      {"spotAngle", 400, 179},
  };
  Light& light = host<Light>();
  const Registry& r = engine.registry();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    ASSERT_TRUE(r.setFieldFromData(light, c.field, Value(c.value)).isOk());
    Value out;
    ASSERT_TRUE(r.getField(light, c.field, out).isOk());
    EXPECT_EQ(out, Value(c.expected));
  }
}

TEST_F(LightTest, ShinesWhileEnabledOnAnActiveObject) {
  Light& light = host<Light>();
  EXPECT_EQ(light.kind(), LightKind::Point);
  EXPECT_TRUE(light.isOn());
  light.setEnabled(false);
  EXPECT_FALSE(light.isOn());
  light.setEnabled(true);
  // The component is still enabled at this point, so the inactive object alone turns the light
  // off.
  light.sceneObject().setActive(false);
  EXPECT_FALSE(light.isOn());
}

TEST_F(LightTest, EveryCameraFrameCarriesTheLightsThatAreOn) {
  RenderSystem& render = *engine.service<RenderSystem>();
  Scene& scene = open("lesson");
  scene.createObject("Camera").addComponent<Camera>();
  SceneObject& sunObject = scene.createObject("Sun");
  sunObject.transform().setPosition({1, 2, 3});
  // A quarter turn about y points the object's forward axis along +x, hence the direction.x of 1
  // below, within rounding.
  sunObject.transform().setEulerAngles({0, 90, 0});
  Light& sun = sunObject.addComponent<Light>();
  sun.setKind(LightKind::Directional);
  sun.setColor(kColorYellow);
  sun.setIntensity(1.5f);
  Light& lamp = scene.createObject("Lamp").addComponent<Light>();
  lamp.setRange(4);
  render.setAmbientLight({0.1f, 0.2f, 0.3f, 1});
  frames(1);
  ASSERT_EQ(render.lights().size(), 2u);
  const FrameLight& first = render.lights()[0];
  EXPECT_EQ(first.kind, FrameLightKind::Directional);
  EXPECT_EQ(first.position, Vec3(1, 2, 3));
  EXPECT_NEAR(first.direction.x, 1.0f, 1e-5f) << "along the object's forward axis";
  EXPECT_EQ(first.color, kColorYellow);
  EXPECT_EQ(first.intensity, 1.5f);
  EXPECT_EQ(render.lights()[1].range, 4.0f);
  ASSERT_EQ(render.recorder().frames().size(), 1u);

  // Off, inactive or destroyed: gone from the next frame; on again: back, once.
  sun.setEnabled(false);
  lamp.sceneObject().setActive(false);
  frames(1);
  EXPECT_TRUE(render.lights().empty());
  // On, off and on again before a frame runs must leave one entry, not two. The lamp's object is
  // still inactive, so the sun is the only light counted.
  sun.setEnabled(true);
  sun.setEnabled(false);
  sun.setEnabled(true);
  frames(1);
  EXPECT_EQ(render.lights().size(), 1u);
  scene.destroy(sunObject);
  frames(2);
  EXPECT_TRUE(render.lights().empty());
  // The lamp still exists but is inactive, so a size of zero also shows that SceneLights does not
  // hold lights that are off.
  EXPECT_EQ(engine.service<SceneLights>()->size(), 0u);
}

}  // namespace
}  // namespace platform::test
