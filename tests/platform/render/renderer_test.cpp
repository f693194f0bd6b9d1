/*
 * Follows a renderer from the material it was given to the instance of its own that material()
 * makes on first call. From then on sharedMaterial() names that instance too, animated floats are
 * written to it, and it dies with the renderer. The tests use Ref handles to see whether a
 * material is still alive.
 */
#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

class RendererTest : public RenderTest {
 protected:
  Material shared{litShader()};
};

TEST_F(RendererTest, OwnMaterialIsCopiedOnFirstAccess) {
  shared.setColor("_Color", kColorWhite);
  MeshRenderer& r = makeDrawn("lungs", shared);
  EXPECT_EQ(r.sharedMaterial().get(), &shared);

  Material* own = r.material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(r.material(), own) << "the instance is made once";
  EXPECT_EQ(r.sharedMaterial().get(), own);
  EXPECT_TRUE(r.ownsMaterial(*own));

  own->setColor("_Color", Color{1, 1, 1, 0.5f});
  EXPECT_EQ(shared.getColor("_Color"), kColorWhite);
}

TEST_F(RendererTest, OwnMaterialIsDestroyedWithTheRenderer) {
  MeshRenderer& r = makeDrawn("lamp", shared);
  // A Ref does not keep its material alive; it turns false once the material is destroyed, which
  // is what the check after the step relies on.
  Ref<Material> own(r.material());
  ASSERT_TRUE(own);
  scene().destroy(r);
  engine.step();
  EXPECT_FALSE(own);
  EXPECT_EQ(shared.name(), litShader().name()) << "the shared material lives on";
}

TEST_F(RendererTest, NoMaterialMeansNoInstance) {
  SceneObject& o = scene().createObject("bare");
  MeshRenderer& r = o.addComponent<MeshRenderer>();
  EXPECT_EQ(r.material(), nullptr);
  EXPECT_FALSE(r.setAnimatedFloat("Lava", 1.0f));
}

TEST_F(RendererTest, AnimatedFloatsGoToTheOwnMaterial) {
  shared.setColor("_Tint", kColorRed);
  MeshRenderer& r = makeDrawn("volcano", shared);
  FloatPropertyTarget& target = r;
  EXPECT_TRUE(target.setAnimatedFloat("Lava", 2.5f));
  EXPECT_FLOAT_EQ(r.material()->getFloat("Lava"), 2.5f);
  EXPECT_FALSE(shared.hasProperty("Lava"));
  // _Tint was set as a colour before the instance was copied, so the instance holds it as one and
  // refuses the float.
  EXPECT_FALSE(target.setAnimatedFloat("_Tint", 1.0f)) << "a colour is not a float";
}

TEST_F(RendererTest, CloneGetsItsOwnCopyOfAnInstance) {
  MeshRenderer& r = makeDrawn("worm", shared);
  r.material()->setFloat("Lava", 7.0f);
  SceneObject& clone = scene().instantiate(r.sceneObject());
  auto* cloned = clone.getComponent<MeshRenderer>();
  ASSERT_NE(cloned, nullptr);
  // Read through sharedMaterial(), because material() could make a copy on the spot and hide a
  // clone that still shared the original's instance.
  Ref<Material> clonedMaterial = cloned->sharedMaterial();
  ASSERT_TRUE(clonedMaterial);
  EXPECT_NE(clonedMaterial.get(), r.material());
  EXPECT_FLOAT_EQ(clonedMaterial->getFloat("Lava"), 7.0f);
  scene().destroy(r.sceneObject());
  engine.step();
  EXPECT_TRUE(clonedMaterial) << "the clone's material does not die with the original";
}

}  // namespace
}  // namespace platform::test
