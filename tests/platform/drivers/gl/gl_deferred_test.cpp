// The custom lights drawn for real: the lesson's CustomLightRenderer fills each camera's lists
// with the shipped light shader, and the device adds each light to the lit surfaces it reaches
// through the G-buffer of the camera's target, on desktop GL and GLSL ES alike.
#include "app/rendering/CustomLight.h"
#include "app/rendering/CustomLightRenderer.h"
#include "platform/core/FileRead.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

constexpr Color kAmbient{0.2f, 0.2f, 0.2f, 1.0f};

std::string shippedShaderText(const std::string& file) {
  std::string text;
  EXPECT_TRUE(readRegularFile(std::string(KITAB_TEST_CONTENT_DIR) + "/shaders/" + file, text))
      << file;
  return text;
}

// A white lit floor seen from above and in front, lit by the ambient light alone, with the
// custom-light renderer on it.
class GlCustomLightTest : public GlDeviceTest {
 protected:
  GlCustomLightTest() {
    render().setAmbientLight(kAmbient);
    camera = &makeCamera("Camera", {0, 4, -4}, kColorBlack);
    camera->transform().setEulerAngles({45, 0, 0});
    floor = &makeDrawn("Floor", PrimitiveType::Quad, lit(kColorWhite), kVec3Zero, {10, 10, 1});
    floor->transform().setEulerAngles({90, 0, 0});  // facing up

    ShaderDesc desc;
    desc.name = "Custom/DeferredLight";
    desc.passes = {"Light", "Shape"};
    for (const char* fragment : {"custom_light.frag", "custom_light_shape.frag"}) {
      ShaderProgram p;
      p.vertexFile = "shaders/custom_light.vert";
      p.vertex = shippedShaderText("custom_light.vert");
      p.fragmentFile = std::string("shaders/") + fragment;
      p.fragment = shippedShaderText(fragment);
      desc.passPrograms.push_back(p);
    }
    lightShader = std::make_unique<Shader>(desc);
    renderer = &floor->sceneObject().addComponent<app::CustomLightRenderer>();
    renderer->m_LightShader = Ref(*lightShader);
    renderer->m_CubeMesh = render().primitive(PrimitiveType::Cube);
    renderer->m_SphereMesh = render().primitive(PrimitiveType::Sphere);
  }

  app::CustomLight& addLight(const std::string& name, Vec3 position, Color color) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    app::CustomLight& light = o.addComponent<app::CustomLight>();
    light.m_Color = color;
    return light;
  }

  // The drawn colour where a point of the floor lands on the screen.
  Color onFloor(Vec3 world) const {
    const Vec3 at = camera->worldToScreenPoint(world);
    return pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  }

  Camera* camera = nullptr;
  MeshRenderer* floor = nullptr;
  std::unique_ptr<Shader> lightShader;
  app::CustomLightRenderer* renderer = nullptr;
};

TEST_P(GlCustomLightTest, ASphereLightBrightensTheFloorNearItAndNotFarFromIt) {
  // An unlit patch under the light: no light reaches surfaces that take none.
  makeDrawn("Mark", PrimitiveType::Quad, unlit({0.0f, 0.0f, 0.5f, 1.0f}), {-1.2f, 0.01f, -0.6f},
            {0.4f, 0.4f, 1})
      .transform()
      .setEulerAngles({90, 0, 0});
  drawFrame("_dark");
  const Color before = onFloor({-2.0f, 0.0f, 0.3f});
  EXPECT_TRUE(sameColor(before, kAmbient)) << "the ambient light alone";

  app::CustomLight& light = addLight("Sphere Light", {-1.5f, 0.6f, 0.0f}, kColorRed);
  light.m_Range = 2.0f;
  light.m_Size = 0.1f;
  drawFrame();
  const Color near = onFloor({-2.0f, 0.0f, 0.3f});
  EXPECT_GT(near.r, before.r + 0.3f) << "red light, next to it";
  EXPECT_TRUE(sameColor(Color{0, near.g, near.b, 1}, Color{0, kAmbient.g, kAmbient.b, 1}))
      << "only red is added";
  EXPECT_TRUE(sameColor(onFloor({2.0f, 0.0f, 0.0f}), kAmbient)) << "out of its range";
  EXPECT_TRUE(sameColor(onFloor({-1.2f, 0.0f, -0.6f}), {0.0f, 0.0f, 0.5f, 1.0f}))
      << "the unlit patch keeps its colour";
  EXPECT_TRUE(sameColor(onFloor({-1.5f, 0.6f, 0.0f}), kColorRed)) << "its shape";
  EXPECT_EQ(gl->lastFrameStats().lightDraws, 1);
  EXPECT_EQ(gl->lastFrameStats().surfaceDraws, 2) << "the floor and the patch";
  EXPECT_FALSE(capture.containsSubstring("GL: shader")) << "both passes build";
  EXPECT_FALSE(capture.containsSubstring("G-buffer")) << "and so does the G-buffer";

  // Stronger and wider: more light, further out.
  light.m_Intensity = 3.0f;
  light.m_Range = 4.0f;
  drawFrame("_wide");
  EXPECT_GT(onFloor({2.0f, 0.0f, 0.0f}).r, kAmbient.r + 0.05f);
}

TEST_P(GlCustomLightTest, ATubeLightBrightensTheFloorAlongItsLength) {
  // Its light reaches as far as the sphere of its range around its centre, which covers it.
  app::CustomLight& tube = addLight("Tube Light", {0.0f, 0.3f, 0.0f}, kColorGreen);
  tube.m_Kind = app::CustomLight::Kind::Tube;
  tube.m_TubeLength = 1.0f;  // along x, from -1 to 1
  tube.m_Size = 0.05f;
  tube.m_Range = 1.5f;
  drawFrame();
  // In front of the tube, where its shape hides nothing.
  for (float x : {-0.9f, 0.0f, 0.9f}) {
    EXPECT_GT(onFloor({x, 0.0f, -0.35f}).g, kAmbient.g + 0.3f) << "along the tube at " << x;
  }
  EXPECT_GT(onFloor({1.4f, 0.0f, 0.0f}).g, kAmbient.g + 0.3f) << "just past its end";
  EXPECT_TRUE(sameColor(onFloor({0.0f, 0.0f, 1.9f}), kAmbient)) << "beside it, out of range";
  EXPECT_TRUE(sameColor(onFloor({3.0f, 0.0f, 0.0f}), kAmbient)) << "far past its end";
  EXPECT_EQ(gl->lastFrameStats().lightDraws, 1);

  // Turned a quarter, it lies along z.
  tube.transform().setEulerAngles({0, 90, 0});
  drawFrame("_turned");
  EXPECT_TRUE(sameColor(onFloor({1.4f, 0.0f, 0.0f}), kAmbient));
  EXPECT_GT(onFloor({0.35f, 0.0f, 1.4f}).g, kAmbient.g + 0.2f);
}

TEST_P(GlCustomLightTest, WithoutCustomLightsTheFrameIsAsWithoutTheRenderer) {
  makeDrawn("Box", PrimitiveType::Cube, lit({0.8f, 0.6f, 0.2f, 1.0f}), {1, 0.5f, 0});
  renderer->setEnabled(false);
  drawFrame("_plain");
  const std::vector<std::uint8_t> plain = screen.rgba;
  renderer->setEnabled(true);
  drawFrame();
  const RecordedCameraFrame* recorded = render().recorder().frameOf(*camera);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->commandLists,
            (std::vector<std::string>{"Deferred custom lights", "Draw light shapes"}));
  EXPECT_TRUE(screen.rgba == plain) << "not a pixel changed";
  EXPECT_EQ(gl->lastFrameStats().surfaceDraws, 0) << "no G-buffer for a list with no draws";
  EXPECT_EQ(gl->lastFrameStats().lightDraws, 0);
}

INSTANTIATE_TEST_SUITE_P(Apis, GlCustomLightTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         apiName);

}  // namespace
}  // namespace platform::test
