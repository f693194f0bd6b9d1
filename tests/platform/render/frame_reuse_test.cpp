// Frames keep their storage from one engine frame to the next; what each frame shows must
// still be exactly what was drawn in it, however the draws and cameras change.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::test
