/*
 * Covers three components: one draws a fan of coloured lines for each camera, one computes a
 * texture and puts it on a renderer, and one slices the object in front of it on a mouse press.
 * The tests add a component, run frames and read back the recorded lines, the pixels or the
 * objects left in the scene. The slicer tests let one frame pass between making the victim and
 * pressing the button.
 */
#include <gtest/gtest.h>

#include "app/rendering/ExampleUseof_Slicer.h"
#include "app/rendering/NewBehaviourScript.h"
#include "app/rendering/Texturedraw.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

class LineFanTest : public RenderingTest {
 protected:
  // The radius stays at its default of 3, on which the expected end points below rest.
  NewBehaviourScript& fan(int lineCount, Vec3 position = kVec3Zero) {
    auto& f = object("Fan", position).addComponent<NewBehaviourScript>();
    f.lineCount = lineCount;
    return f;
  }
};

TEST_F(LineFanTest, OneLineIsGreenAlongTheObjectsXAxis) {
  Camera& cam = camera("Cam");
  NewBehaviourScript& f = fan(1, Vec3(1.0f, 2.0f, 0.0f));
  f.transform().setLocalScale(Vec3(2.0f));
  frames(1);
  const RecordedCameraFrame& frame = frameOf(cam);
  ASSERT_EQ(frame.lineCount(), 1u);
  const RecordedLine& line = frame.lines[0];
  EXPECT_EQ(line.from.color, (Color{0.0f, 1.0f, 0.0f, 0.8f}));
  expectNear(line.from.position, Vec3(1.0f, 2.0f, 0.0f));
  // The end point goes through the object's whole transform: 1 + 3 x 2 = 7 on x, while y stays at
  // 2 because the first line has angle 0.
  expectNear(line.to.position, Vec3(7.0f, 2.0f, 0.0f));  // radius 3 in local units, scale 2
  EXPECT_EQ(line.pass, 0);
}

TEST_F(LineFanTest, TheFanCoversTheCircleFromGreenToRed) {
  Camera& cam = camera("Cam");
  fan(4);
  frames(1);
  const RecordedCameraFrame& frame = frameOf(cam);
  ASSERT_EQ(frame.lineCount(), 4u);
  struct Case {
    Vec3 end;
    float red;
  };
  const Case cases[] = {{Vec3(3, 0, 0), 0.0f},
                        {Vec3(0, 3, 0), 0.25f},
                        {Vec3(-3, 0, 0), 0.5f},
                        {Vec3(0, -3, 0), 0.75f}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expectNear(frame.lines[i].to.position, cases[i].end);
    EXPECT_FLOAT_EQ(frame.lines[i].to.color.r, cases[i].red);
    EXPECT_FLOAT_EQ(frame.lines[i].to.color.g, 1.0f - cases[i].red);
    EXPECT_FLOAT_EQ(frame.lines[i].to.color.a, 0.8f);
  }
}

TEST_F(LineFanTest, EveryCameraDrawsTheFanWithOneSharedBlendedMaterial) {
  Camera& one = camera("One");
  Camera& two = camera("Two");
  fan(10);
  // A second fan brings the total to 10 + 2 = 12 lines per camera.
  object("Second").addComponent<NewBehaviourScript>().lineCount = 2;
  frames(1);
  EXPECT_EQ(frameOf(one).lineCount(), 12u);
  EXPECT_EQ(frameOf(two).lineCount(), 12u);
  Material* m = NewBehaviourScript::lineMaterial(engine);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(frameOf(one).lines[0].material.get(), m);
  // The first and last of the 12 lines come from different fans, which shows that the material is
  // shared between components and not just within one.
  EXPECT_EQ(frameOf(one).lines[11].material.get(), m);
  EXPECT_EQ(m->shaderName(), kShaderVertexColor);
  EXPECT_EQ(m->getInt("_SrcBlend"), 5);
  EXPECT_EQ(m->getInt("_DstBlend"), 10);
  EXPECT_EQ(m->getInt("_Cull"), 0);
  EXPECT_EQ(m->getInt("_ZWrite"), 0);
  EXPECT_EQ(m->hideFlags(), HideFlags::HideAndDontSave);
}

class TexturedrawTest : public RenderingTest {};

TEST_F(TexturedrawTest, TheGeneratedTextureShowsTheBitPattern) {
  SceneObject& o = drawable("Board");
  auto& t = o.addComponent<Texturedraw>();
  frames(1);
  const Texture2D* texture = t.texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 128);
  EXPECT_EQ(texture->height(), 128);
  // A pixel is green where x & y is 0, so row 0 and column 0 are green all along.
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(texture->getPixel(i, 0), kColorGreen) << i;
    EXPECT_EQ(texture->getPixel(0, i), kColorGreen) << i;
  }
  // 1 & 1 = 1 gives red and 2 & 1 = 0 gives green. 3 & 6 = 2 gives red as well, since one common
  // bit is enough, whichever it is.
  EXPECT_EQ(texture->getPixel(1, 1), kColorRed);
  EXPECT_EQ(texture->getPixel(2, 1), kColorGreen);
  EXPECT_EQ(texture->getPixel(3, 6), kColorRed);
  // The pixels go to the device in a single upload after the last one is written, not one by one.
  EXPECT_EQ(texture->uploadCount(), 1);
  EXPECT_FALSE(texture->hasPendingChanges());
  // On the renderer's own material, not on the shared one.
  auto* renderer = o.getComponent<Renderer>();
  EXPECT_EQ(renderer->sharedMaterial()->mainTexture().get(), texture);
  EXPECT_TRUE(renderer->ownsMaterial(*renderer->sharedMaterial()));
}

TEST_F(TexturedrawTest, WithoutARendererNothingIsMade) {
  auto& t = object("Bare").addComponent<Texturedraw>();
  frames(1);
  EXPECT_EQ(t.texture(), nullptr);
}

class SlicerTest : public RenderingTest {
 protected:
  // Standing 5 units back on z puts the origin in front of the slicer; a victim at x = 10 is out
  // of its way.
  SlicerTest() {
    slicer = &object("Slicer", Vec3(0.0f, 0.0f, -5.0f)).addComponent<ExampleUseof_Slicer>();
    slicer->capMaterial = Ref<Material>(&material());
  }

  SceneObject& victim(Vec3 position) {
    SceneObject& v = drawable("Victim", position);
    v.addComponent<BoxCollider>();
    return v;
  }

  // The release comes after the frame, so that the frame sees the button go down. No frame is run
  // for the release itself.
  void click() {
    input().pressMouse(0);
    frames(1);
    input().releaseMouse(0);
  }

  ExampleUseof_Slicer* slicer = nullptr;
};

TEST_F(SlicerTest, AClickCutsTheObjectInFrontAndTheLowerPieceFallsThenGoes) {
  SceneObject& v = victim(kVec3Zero);
  frames(1);
  click();
  EXPECT_FALSE(v.activeSelf());  // hidden, replaced by its pieces
  SceneObject* upper = scene->find("Victim upper hull");
  SceneObject* lower = scene->find("Victim lower hull");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower->getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(upper->getComponent<Rigidbody>(), nullptr);
  // Taken while the piece still exists. The plain pointer would dangle after the destruction,
  // whereas the Ref turns false.
  const Ref<SceneObject> piece(lower);
  // Still there after 55 frames and gone after 65: the two checks bracket the one-second life with
  // a few frames to spare on either side.
  frames(55);
  EXPECT_TRUE(piece);
  frames(10);
  EXPECT_FALSE(piece);  // a second later
  EXPECT_NE(scene->find("Victim upper hull"), nullptr);
}

TEST_F(SlicerTest, OnlyTheFrameTheButtonGoesDownSlices) {
  victim(kVec3Zero);
  frames(1);
  input().pressMouse(0);
  frames(3);  // held: one cut only
  std::size_t pieces = 0;
  // The space after the name leaves out the original, which is called just "Victim". A cut on each
  // of the three held frames would leave more than two pieces.
  for (const SceneObject* root : scene->rootObjects()) {
    pieces += root->name().starts_with("Victim ") ? 1 : 0;
  }
  EXPECT_EQ(pieces, 2u);
}

TEST_F(SlicerTest, AClickThatHitsNothingSlicesNothing) {
  SceneObject& v = victim(Vec3(10.0f, 0.0f, 0.0f));  // not in front
  frames(1);
  // Comparing the object count also catches helper objects left behind by a miss.
  const std::size_t before = scene->objectCount();
  click();
  EXPECT_TRUE(v.activeSelf());
  EXPECT_EQ(scene->objectCount(), before);
}

}  // namespace
}  // namespace app::test
