// Frames keep their storage from one engine frame to the next; what each frame shows must
// still be exactly what was drawn in it, however the draws and cameras change.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/RenderCommandList.h"

namespace platform::test {
namespace {

class FrameReuseTest : public RenderTest {
 protected:
  FrameReuseTest() { instanced.setEnableInstancing(true); }

  void drawInstances(int count, float x) {
    matrices.assign(static_cast<std::size_t>(count), trs(Vec3(x, 0, 0), quatIdentity(), kVec3One));
    ASSERT_TRUE(graphics().drawMeshInstanced(render().primitive(PrimitiveType::Cube), 0,
                                             Ref(instanced), matrices));
  }

  Material instanced{litShader()};
  std::vector<Mat4> matrices;
};

TEST_F(FrameReuseTest, InstancedDrawsOfEarlierFramesNeverReappear) {
  Camera& camera = makeCamera("cam");
  drawInstances(30, 1.0f);
  drawInstances(5, 2.0f);
  EXPECT_EQ(graphics().pendingInstanced().size(), 2u);
  engine.step();
  EXPECT_EQ(frameOf(camera).instancedDrawCount(), 2);
  EXPECT_EQ(frameOf(camera).instanceCount(), 35);
  EXPECT_TRUE(graphics().pendingInstanced().empty());

  drawInstances(7, 3.0f);
  engine.step();
  ASSERT_EQ(frameOf(camera).instancedDrawCount(), 1);
  EXPECT_EQ(frameOf(camera).instanceCount(), 7);
  EXPECT_EQ(frameOf(camera).draws[0].matrix[3].x, 3.0f);
  EXPECT_EQ(graphics().pendingInstanced().size(), 0u);
}

TEST_F(FrameReuseTest, EachCameraShowsOnlyItsOwnCommandsAsTheyChange) {
  Material material(litShader());
  Camera& near = makeCamera("near");
  Camera& far = makeCamera("far");
  far.setDepth(1.0f);
  RenderCommandList list("extra");
  list.drawMesh(render().primitive(PrimitiveType::Quad), Mat4(1.0f), Ref(material));
  list.drawMesh(render().primitive(PrimitiveType::Quad), Mat4(1.0f), Ref(material));
  near.addCommandList(RenderStage::AfterDeferredLighting, Ref(list));
  makeDrawn("box", material);
  engine.step();
  EXPECT_EQ(frameOf(near).drawCount(), 3u);
  EXPECT_EQ(frameOf(far).drawCount(), 1u);
  EXPECT_EQ(frameOf(far).commandLists.size(), 0u);

  // The lists move to the other camera and shrink; the first camera loses them.
  near.removeAllCommandLists();
  list.clear();
  list.setGlobalFloat("_X", 1.0f);
  far.addCommandList(RenderStage::BeforeForwardTransparent, Ref(list));
  engine.step();
  EXPECT_EQ(frameOf(near).drawCount(), 1u);
  EXPECT_TRUE(frameOf(near).commandLists.empty());
  EXPECT_EQ(frameOf(far).drawCount(), 1u);
  EXPECT_EQ(frameOf(far).commandLists, std::vector<std::string>{"extra"});

  // A camera that stops drawing leaves no frame behind.
  far.setEnabled(false);
  engine.step();
  EXPECT_EQ(device().frames().size(), 1u);
  EXPECT_EQ(device().frameOf(far), nullptr);
  EXPECT_EQ(frameOf(near).commands.size(), 1u);
}

// Draws share snapshots of the global values kept between frames: each must still show the
// values in effect when it was drawn, values carry over to later cameras and frames, and each
// draw names its list even as the lists come and go.
TEST_F(FrameReuseTest, EachDrawKeepsTheGlobalValuesAndListItWasDrawnWith) {
  Material material(litShader());
  const Ref<Mesh> quad = render().primitive(PrimitiveType::Quad);
  Camera& first = makeCamera("first");
  Camera& second = makeCamera("second");
  second.setDepth(1.0f);
  RenderCommandList lighting("Deferred custom lights");
  RenderCommandList shapes("Draw light shapes");
  RenderCommandList plain("plain");
  const auto fill = [&](float a) {
    lighting.clear();
    lighting.drawMesh(quad, Mat4(1.0f), Ref(material));
    lighting.setGlobalVector("_CustomLightParams", Vec4(a));
    lighting.drawMesh(quad, Mat4(1.0f), Ref(material));
    lighting.setGlobalFloat("_CustomLightParams", a + 1);
    lighting.setGlobalColor("_CustomLightColor", Color{a, 0, 0, 1});
    lighting.drawMesh(quad, Mat4(1.0f), Ref(material));
  };
  shapes.drawMesh(quad, Mat4(1.0f), Ref(material));
  plain.drawMesh(quad, Mat4(1.0f), Ref(material));
  first.addCommandList(RenderStage::AfterDeferredLighting, Ref(lighting));
  first.addCommandList(RenderStage::BeforeForwardTransparent, Ref(shapes));
  second.addCommandList(RenderStage::AfterDeferredLighting, Ref(shapes));

  struct Seen {
    std::string list;
    std::optional<Vec4> params;
    std::optional<Vec4> color;
  };
  const auto seen = [](const RecordedCameraFrame& f) {
    std::vector<Seen> out;
    for (const RecordedDraw& d : f.draws) {
      const Vec4* params = d.globals.find("_CustomLightParams");
      const Vec4* color = d.globals.find("_CustomLightColor");
      out.push_back({std::string(d.list), params ? std::optional(*params) : std::nullopt,
                     color ? std::optional(*color) : std::nullopt});
    }
    return out;
  };
  const auto expectSeen = [](const std::vector<Seen>& got, const std::vector<Seen>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].list, want[i].list);
      EXPECT_EQ(got[i].params, want[i].params);
      EXPECT_EQ(got[i].color, want[i].color);
    }
  };
  const std::string kLighting = "Deferred custom lights";
  const std::string kShapes = "Draw light shapes";

  fill(1.0f);
  engine.step();
  const Vec4 red1(1, 0, 0, 1);
  expectSeen(seen(frameOf(first)), {{kLighting, std::nullopt, std::nullopt},
                                    {kLighting, Vec4(1.0f), std::nullopt},
                                    {kLighting, Vec4(2, 0, 0, 0), red1},
                                    {kShapes, Vec4(2, 0, 0, 0), red1}});
  // A later camera starts from the values the first one left.
  expectSeen(seen(frameOf(second)), {{kShapes, Vec4(2, 0, 0, 0), red1}});
  EXPECT_EQ(frameOf(first).commandLists, (std::vector<std::string>{kLighting, kShapes}));
  EXPECT_THROW((void)frameOf(second).draws[0].globals.at("_Unset"), std::out_of_range);

  // The next frame: new values, the lists swapped about; last frame's values carry over.
  fill(3.0f);
  first.removeAllCommandLists();
  first.addCommandList(RenderStage::AfterDeferredLighting, Ref(plain));
  second.addCommandList(RenderStage::BeforeForwardTransparent, Ref(lighting));
  engine.step();
  expectSeen(seen(frameOf(first)), {{"plain", Vec4(2, 0, 0, 0), red1}});
  const Vec4 red3(3, 0, 0, 1);
  expectSeen(seen(frameOf(second)), {{kShapes, Vec4(2, 0, 0, 0), red1},
                                     {kLighting, Vec4(2, 0, 0, 0), red1},
                                     {kLighting, Vec4(3.0f), red1},
                                     {kLighting, Vec4(4, 0, 0, 0), red3}});
  EXPECT_EQ(frameOf(first).commandLists, std::vector<std::string>{"plain"});
  EXPECT_EQ(frameOf(second).commandLists, (std::vector<std::string>{kShapes, kLighting}));
}

}  // namespace
}  // namespace platform::test
