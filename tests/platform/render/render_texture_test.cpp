// Render textures in the render model: what they hold, the cameras that draw into them (their
// size, their place in the drawing order, the frames the devices get) and the materials that
// show them, as the resources the devices hear of.
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

TEST(RenderTextureTest, SizesDepthAndFormatMoveTheVersionOnlyWhenTheyChange) {
  RenderTexture t(320, 200);
  EXPECT_EQ(t.depthBits(), 24);
  EXPECT_EQ(t.format(), RenderTextureFormat::RGBA8);
  EXPECT_EQ(t.wrapMode(), WrapMode::Clamp) << "a camera's picture does not repeat";
  // The settings above are the defaults, so setting the same values again must leave this number
  // alone. Devices would otherwise take it as a call for new buffers.
  const std::uint64_t v = t.version();
  t.setSize(320, 200);
  t.setDepthBits(24);
  t.setFormat(RenderTextureFormat::RGBA8);
  t.setFilterMode(FilterMode::Point);  // sampler state: no new buffers
  EXPECT_EQ(t.version(), v);
  t.setSize(64, 64);
  // One call that changes both sides counts as one change.
  EXPECT_EQ(t.version(), v + 1);
  t.setFormat(RenderTextureFormat::RGBAHalf);
  EXPECT_EQ(t.version(), v + 2);

  struct Case {
    int asked;
    int kept;
  };
  // Depth is raised to the next size kept: zero or less gives 0, 1 to 16 gives 16, and more gives
  // 24. So 17 becomes 24, and 32 is brought down to 24.
  for (const Case c :
       {Case{-5, 0}, Case{0, 0}, Case{8, 16}, Case{16, 16}, Case{17, 24}, Case{32, 24}}) {
    t.setDepthBits(c.asked);
    EXPECT_EQ(t.depthBits(), c.kept) << c.asked;
  }
  // A negative side becomes 0 and a huge one stops at the limit, as with plain textures.
  RenderTexture absurd(-3, 1 << 30);
  EXPECT_EQ(absurd.width(), 0);
  EXPECT_EQ(absurd.height(), RenderTexture::kMaxSide);
}

TEST(RenderTextureTest, AMaterialPropertyShowsAPictureOrARenderTextureWhicheverCameLast) {
  ShaderLibrary shaders;
  Material m(*shaders.find(kShaderUnlit));
  Texture2D picture(2, 2);
  RenderTexture view(8, 8);
  m.setTexture("_MainTex", Ref(picture));
  std::uint64_t v = m.version();
  // A property holds one of the two kinds, so setting the render texture drops the picture, and
  // setting the picture again below drops the render texture.
  m.setRenderTexture("_MainTex", Ref(view));
  EXPECT_GT(m.version(), v);
  EXPECT_EQ(m.mainRenderTexture().get(), &view);
  EXPECT_FALSE(m.mainTexture());
  const Material copy(m);
  EXPECT_EQ(copy.mainRenderTexture().get(), &view);
  // Counts the calls, because the checks inside the callback would pass unnoticed if it did not
  // run.
  int shown = 0;
  m.forEachRenderTexture([&](std::string_view name, const Ref<RenderTexture>& t) {
    EXPECT_EQ(name, "_MainTex");
    EXPECT_EQ(t.get(), &view);
    ++shown;
  });
  EXPECT_EQ(shown, 1);
  v = m.version();
  m.setTexture("_MainTex", Ref(picture));
  EXPECT_GT(m.version(), v);
  EXPECT_EQ(m.mainTexture().get(), &picture);
  EXPECT_FALSE(m.mainRenderTexture());
}

class RenderTargetTest : public RenderTest {};

TEST_F(RenderTargetTest, ACameraWithATargetTakesItsSizeAndItsFrameSaysWhereItDraws) {
  engine.application().setScreenSize(800, 600);
  RenderTexture view(256, 128, 24, RenderTextureFormat::RGBA8, "view");
  Camera& camera = makeCamera("Far");
  // Without a target the camera measures itself by the screen.
  EXPECT_EQ(camera.pixelWidth(), 800);
  camera.setTargetTexture(Ref(view));
  EXPECT_EQ(camera.pixelWidth(), 256);
  EXPECT_EQ(camera.pixelHeight(), 128);
  // 256 by 128 gives 2. With the rect cut to half the width below, 128 by 128 gives 1.
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
  camera.setRect(Rect{{0.0f, 0.0f}, {0.5f, 1.0f}});
  EXPECT_FLOAT_EQ(camera.aspect(), 1.0f) << "the rect is a part of the target";
  const Camera copy(camera);
  EXPECT_EQ(copy.targetTexture().get(), &view);

  engine.step();
  const RecordedCameraFrame& f = frameOf(camera);
  EXPECT_EQ(f.target.get(), &view);
  EXPECT_NE(device().summary().find("into 'view'"), std::string::npos) << device().summary();

  // A target that is gone leaves the camera drawing to the screen.
  {
    // Destroyed at the end of this block while the camera still refers to it. The camera's Ref
    // then reads as empty and its size falls back to the screen's 800.
    RenderTexture brief(16, 16);
    camera.setTargetTexture(Ref(brief));
  }
  EXPECT_FALSE(camera.targetTexture());
  EXPECT_EQ(camera.pixelWidth(), 800);
  engine.step();
  EXPECT_FALSE(frameOf(camera).target);
}

TEST_F(RenderTargetTest, CamerasWithATargetDrawFirstThenTheRestByDepth) {
  RenderTexture view(64, 64);
  Camera& main = makeCamera("Main");
  // The lowest depth of the four, yet it draws third: cameras with a target go first whatever
  // their depth, so that their pictures are ready for the cameras that show them.
  main.setDepth(-5.0f);
  Camera& portal = makeCamera("Portal");
  portal.setDepth(3.0f);
  Camera& overlay = makeCamera("Overlay");
  overlay.setDepth(1.0f);
  Camera& mirror = makeCamera("Mirror");
  mirror.setDepth(2.0f);
  portal.setTargetTexture(Ref(view));
  mirror.setTargetTexture(Ref(view));
  const auto names = [this] {
    std::vector<std::string> out;
    for (const RecordedCameraFrame& f : device().frames()) out.push_back(f.cameraName);
    return out;
  };
  engine.step();
  // Depth orders each group by itself: Mirror at 2 before Portal at 3, then Main at -5 before
  // Overlay at 1.
  EXPECT_EQ(names(), (std::vector<std::string>{"Mirror", "Portal", "Main", "Overlay"}));
  std::vector<std::string> listed;
  for (const Camera* c : Camera::allCameras(engine)) listed.push_back(c->sceneObject().name());
  EXPECT_EQ(listed, names()) << "the cameras are listed in drawing order";
  // An empty Ref takes the target away. Portal joins the screen cameras, where depth 3 puts it
  // last.
  portal.setTargetTexture({});
  engine.step();
  EXPECT_EQ(names(), (std::vector<std::string>{"Mirror", "Main", "Overlay", "Portal"}));
}

TEST_F(RenderTargetTest, DevicesHearOfRenderTexturesTargetedOrShownAndOfTheirChanges) {
  // Fetched anew at each use, since the list describes the latest frame.
  const auto changes = [this] { return device().resourceChanges(); };
  // Keys are bare addresses without a type, so the kind is compared too.
  const auto has = [](const std::vector<ResourceChange>& list, const void* key) {
    for (const ResourceChange& c : list) {
      if (c.key == key && c.kind == ResourceKind::RenderTexture) return true;
    }
    return false;
  };
  // Both are held by pointer so that one can be destroyed in the middle of the test while the
  // fixture runs on.
  auto target = std::make_unique<RenderTexture>(64, 64);
  auto shown = std::make_unique<RenderTexture>(32, 32);
  Camera& camera = makeCamera("Far");
  camera.setTargetTexture(Ref(*target));
  Material window(*render().shaders().find(kShaderScreenTexture));
  window.setRenderTexture("_MainTex", Ref(*shown));
  // Puts the material on a drawn object, which is how a texture that no camera targets comes into
  // use.
  makeDrawn("Window", window);
  engine.step();
  EXPECT_TRUE(has(changes().created, target.get()));
  EXPECT_TRUE(has(changes().created, shown.get())) << "a texture only a material names is used";
  for (const ResourceChange& c : changes().created) {
    if (c.key != target.get()) continue;
    EXPECT_EQ(c.renderTexture(), target.get());
    // A change answers only for its own kind; asked for a plain texture, this one gives null.
    EXPECT_EQ(c.texture(), nullptr);
  }

  engine.step();
  EXPECT_TRUE(changes().empty()) << "a steady frame tells nothing";
  // A new size moves the texture's version, and the next frame reports it as changed rather than
  // created.
  target->setSize(128, 64);
  engine.step();
  EXPECT_TRUE(has(changes().changed, target.get()));

  // Taken before the texture goes, because the device reports the release by its old address. It
  // is compared and not read through.
  const void* gone = shown.get();
  shown.reset();
  engine.step();
  EXPECT_TRUE(has(changes().released, gone));
  // Releasing one texture leaves the camera's target tracked.
  EXPECT_TRUE(render().resources().tracks(*target));
}

}  // namespace
}  // namespace platform::test
