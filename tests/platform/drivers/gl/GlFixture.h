// The GL device suites' fixture: an engine with rendering and lights over one open scene, a
// small screen, the GL device of the API under test as the render output beside the recorder,
// and helpers that build cameras, drawn objects and materials in code and read the drawn
// screen. Every test skips, saying why, when no GL device can be made here. Each frame read is
// also written to /tmp/kitab-gl/<test>.png, to be looked at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PngWriter.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/effects/InstallEffects.h"
#include "platform/effects/Light.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

inline constexpr int kScreenWidth = 64;
inline constexpr int kScreenHeight = 48;

class GlFixture : public EngineTest {
 protected:
  explicit GlFixture(GlApi api, GlDeviceOptions options = {}) {
    installEffects(engine);
    engine.application().setScreenSize(kScreenWidth, kScreenHeight);
    open("lesson");
    options.width = kScreenWidth;
    options.height = kScreenHeight;
    options.api = api;
    auto made = createGlRenderDevice(engine.log(), options);
    if (!made) {
      for (const LogLine& line : capture.lines()) {
        if (line.text.starts_with("GL: ")) skipReason += line.text;
      }
    }
    gl = made.get();
    render().setOutput(std::move(made));
  }

  void SetUp() override {
    if (gl == nullptr) GTEST_SKIP() << "no GL device can be made here: " << skipReason;
  }

  Scene& scene() { return *engine.scenes().activeScene(); }
  RenderSystem& render() { return *engine.service<RenderSystem>(); }
  const Shader& shader(std::string_view name) { return *render().shaders().find(name); }

  // A camera at `position` looking along +z, clearing to `background`.
  Camera& makeCamera(const std::string& name, Vec3 position = {0.0f, 0.0f, -5.0f},
                     Color background = kColorBlack) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    Camera& c = o.addComponent<Camera>();
    c.setClearFlags(CameraClearFlags::SolidColor);
    c.setBackgroundColor(background);
    return c;
  }

  Material& makeMaterial(std::string_view shaderName) {
    owned.push_back(std::make_unique<Material>(shader(shaderName)));
    return *owned.back();
  }
  Material& unlit(Color color) {
    Material& m = makeMaterial(kShaderUnlit);
    m.setColor("_Color", color);
    return m;
  }
  Material& lit(Color color) {
    Material& m = makeMaterial(kShaderLit);
    m.setColor("_BaseColor", color);
    return m;
  }

  MeshRenderer& makeDrawn(const std::string& name, PrimitiveType type, Material& material,
                          Vec3 position = kVec3Zero, Vec3 scale = kVec3One) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshFilter>().mesh = render().primitive(type);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(Ref<Material>(material));
    return r;
  }

  Light& makeLight(const std::string& name, LightKind kind, Vec3 position, Vec3 eulerAngles,
                   Color color = kColorWhite) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(eulerAngles);
    Light& l = o.addComponent<Light>();
    l.setKind(kind);
    l.setColor(color);
    return l;
  }

  // Steps a frame and reads the screen back (also written out as a PNG).
  const ScreenPixels& drawFrame(const std::string& suffix = "") {
    engine.step();
    screen = ScreenPixels{};
    EXPECT_TRUE(gl->readScreen(screen));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    std::filesystem::create_directories("/tmp/kitab-gl");
    (void)writePng("/tmp/kitab-gl/" + name + ".png", screen);
    return screen;
  }

  // The drawn colour at (x, y), pixels from the bottom-left.
  Color pixel(int x, int y) const {
    const int row = screen.height - 1 - y;
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.width) +
                            static_cast<std::size_t>(x)) *
                           4;
    const auto& p = screen.rgba;
    return Color{p[at] / 255.0f, p[at + 1] / 255.0f, p[at + 2] / 255.0f, p[at + 3] / 255.0f};
  }
  Color centre() const { return pixel(screen.width / 2, screen.height / 2); }

  static float brightness(Color c) { return c.r + c.g + c.b; }

  std::vector<std::unique_ptr<Material>> owned;  // outlives the scene's renderers' refs
  GlRenderDevice* gl = nullptr;
  std::string skipReason;
  ScreenPixels screen;
};

// Colours match within a step or two of 255 per channel (alpha left out).
inline ::testing::AssertionResult sameColor(Color actual, Color expected, float tolerance = 0.02f) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "drawn (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// The fixture for tests that run on both APIs, so every shader is also built as GLSL ES.
class GlDeviceTest : public GlFixture, public ::testing::WithParamInterface<GlApi> {
 protected:
  GlDeviceTest() : GlFixture(GetParam()) {}
};

inline std::string apiName(const ::testing::TestParamInfo<GlApi>& info) {
  return info.param == GlApi::Es ? "Es" : "Desktop";
}

}  // namespace platform::test
