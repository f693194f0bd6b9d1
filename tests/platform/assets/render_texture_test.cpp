// Render texture assets, the cameras that draw into them and the materials that show them.
#include "AssetsFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

namespace platform::test {
namespace {

// One file leaves depth and format out and must get the defaults of 24 bits and RGBA8. The other
// states both, so a loader that ignored the members would fail on the second half.
TEST_F(AssetsTest, RenderTextureTakesItsSizeDepthAndFormat) {
  write("textures/view.json",
        R"({"type": "RenderTexture", "fields": {"width": 320, "height": 180}})");
  write("textures/hdr.json", R"({"type": "RenderTexture", "fields": {
    "width": 64, "height": 32, "depth": 0, "format": "RGBAHalf"}})");
  const RenderTexture* view = loadClean<RenderTexture>("textures/view.json");
  ASSERT_NE(view, nullptr);
  // The asset's name comes from the file name without its folder and extension:
  // "textures/view.json" becomes "view".
  EXPECT_EQ(view->name(), "view");
  EXPECT_EQ(view->width(), 320);
  EXPECT_EQ(view->height(), 180);
  EXPECT_EQ(view->depthBits(), 24);
  EXPECT_EQ(view->format(), RenderTextureFormat::RGBA8);
  const RenderTexture* hdr = loadClean<RenderTexture>("textures/hdr.json");
  ASSERT_NE(hdr, nullptr);
  // Zero is a stated depth, not a missing one, and must not fall back to the default of 24.
  EXPECT_EQ(hdr->depthBits(), 0);
  EXPECT_EQ(hdr->format(), RenderTextureFormat::RGBAHalf);
}

TEST_F(AssetsTest, RenderTextureFaults) {
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // A row's fields text stands for the whole "fields" value, so the last row can put a list where
  // an object belongs. The path is the place inside the file that the fault must name. A wrong or
  // missing member is named by its own path, while a "fields" value of the wrong shape is named as
  // a whole.
  const std::vector<Case> cases = {
      {"no width", R"({"height": 2})", "/fields/width", "is missing"},
      {"zero height", R"({"width": 2, "height": 0})", "/fields/height", "must lie in 1..4096"},
      {"absurd width", R"({"width": 100000, "height": 2})", "/fields/width", "must lie in 1..4096"},
      {"odd depth", R"({"width": 2, "height": 2, "depth": 8})", "/fields/depth",
       "must be 0, 16 or 24 bits, not 8"},
      {"depth as text", R"({"width": 2, "height": 2, "depth": "24"})", "/fields/depth",
       "expects a whole number"},
      {"unknown format", R"({"width": 2, "height": 2, "format": "RGB565"})", "/fields/format",
       "'RGB565' is not one of RGBA8, RGBAHalf"},
      {"unknown member", R"({"width": 2, "height": 2, "antiAliasing": 4})", "/fields/antiAliasing",
       "is not a member of a render texture"},
      {"not an object", R"([2, 2])", "/fields", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("textures/bad.json",
                std::string(R"({"type": "RenderTexture", "fields": )") + c.fields + "}",
                {"textures/bad.json", c.path, c.message});
  }
}

// The texture is reached by two routes: straight from the camera in the scene, and through the
// material that the window's renderer uses. Both must end at the same object.
TEST_F(AssetsTest, ACameraDrawsIntoARenderTextureThatAMaterialShows) {
  write("textures/view.json",
        R"({"type": "RenderTexture", "fields": {"width": 64, "height": 32}})");
  write("materials/window.json", R"({"type": "Material", "fields": {
    "shader": "Builtin/ScreenTexture",
    "textures": {"_MainTex": {"asset": "textures/view.json"}}}})");
  write("scenes/portal.json", R"({"objects": [
    {"name": "Far Camera", "components": [
      {"type": "Camera", "fields": {"targetTexture": {"asset": "textures/view.json"}}}]},
    {"name": "Window", "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:quad"}}},
      {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/window.json"}]}}]}
  ]})");
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("portal", scene), std::vector<std::string>{});
  const Camera* camera = scene->find("Far Camera")->getComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->targetTexture());
  // The 64 and 32 come from view.json.
  EXPECT_EQ(camera->pixelWidth(), 64) << "the target's size, not the screen's";
  EXPECT_EQ(camera->pixelHeight(), 32);
  const Material* window = loadClean<Material>("materials/window.json");
  ASSERT_NE(window, nullptr);
  // Loading the file a second time for the material would give two textures of equal size, and the
  // window would show one that the camera never draws into.
  EXPECT_EQ(window->mainRenderTexture(), camera->targetTexture()) << "one asset, shared";
  // The render texture sits in the "_MainTex" slot, yet it must not also come out as an ordinary
  // texture.
  EXPECT_FALSE(window->mainTexture());
}

// The two kinds of texture are refused in both directions: a render texture where a sprite wants a
// picture, and a picture where a camera wants a target.
TEST_F(AssetsTest, ARenderTextureIsNoPictureForASpriteOrACamerasFieldTakesNoPicture) {
  write("textures/view.json", R"({"type": "RenderTexture", "fields": {"width": 4, "height": 4}})");
  write("textures/plain.json", R"({"type": "Texture2D", "fields": {"width": 4, "height": 4}})");
  expectFault("sprites/bad.json",
              R"({"type": "Sprite", "fields": {"texture": {"asset": "textures/view.json"}}})",
              {"sprites/bad.json", "/fields/texture/asset", "not an asset of the kind"});
  write("scenes/bad.json", R"({"objects": [{"name": "Camera", "components": [
    {"type": "Camera", "fields": {"targetTexture": {"asset": "textures/plain.json"}}}]}]})");
  std::unique_ptr<Scene> scene;
  const std::vector<std::string> faults = build("bad", scene);
  // This must stop the test when the count is wrong, because the next line reads the first fault.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("targetTexture"), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace platform::test
