// The window context: a window opens, the device draws a frame into it and the window closes
// again. Needs a display server; ctest runs it under Xvfb (gl.window), and the plain suite
// skips it where DISPLAY is unset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlFixture.h"

namespace platform::test {
namespace {

#ifdef KITAB_GL_HAS_SDL_WINDOW

class GlWindowTest : public EngineTest {
 protected:
  GlWindowTest() {
    installEffects(engine);
    engine.application().setScreenSize(kScreenWidth, kScreenHeight);
    open("lesson");
  }
  RenderSystem& render() { return *engine.service<RenderSystem>(); }
};

TEST_F(GlWindowTest, AWindowOpensShowsAFrameAndCloses) {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display server (DISPLAY is unset); ctest's gl.window runs this under Xvfb";
  }
  std::string failure;
  SdlWindowOptions window;
  window.width = kScreenWidth;
  window.height = kScreenHeight;
  auto context = createSdlWindowContext(GlApi::Desktop, window, failure);
  if (context == nullptr) GTEST_SKIP() << "no window can be opened here: " << failure;
  EXPECT_TRUE(context->isOpen());
  GlDeviceOptions options;
  options.width = kScreenWidth;
  options.height = kScreenHeight;
  auto made = GlRenderDevice::create(engine.log(), std::move(context), options);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->description().find("SDL window"), std::string::npos) << made->description();
  GlRenderDevice& gl = *made;
  render().setOutput(std::move(made));

  SceneObject& o = engine.scenes().activeScene()->createObject("Camera");
  o.transform().setPosition({0.0f, 0.0f, -5.0f});
  Camera& camera = o.addComponent<Camera>();
  camera.setClearFlags(CameraClearFlags::SolidColor);
  camera.setBackgroundColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
  for (int i = 0; i < 3; ++i) engine.step();

  ScreenPixels screen;
  ASSERT_TRUE(gl.readScreen(screen));
  ASSERT_EQ(screen.width, kScreenWidth);
  ASSERT_EQ(screen.height, kScreenHeight);
  const std::size_t middle =
      (static_cast<std::size_t>(screen.height / 2) * static_cast<std::size_t>(screen.width) +
       static_cast<std::size_t>(screen.width / 2)) *
      4;
  EXPECT_EQ(screen.rgba[middle], 255);
  EXPECT_EQ(screen.rgba[middle + 1], 0);
  EXPECT_EQ(screen.rgba[middle + 2], 0);

  // Giving up the device closes its window; the run goes on with the recorder alone.
  render().setOutput(nullptr);
  engine.step();
}

#endif

}  // namespace
}  // namespace platform::test
