/*
 * Follows custom lights from the colour of one light, through a registry kept per engine, to the
 * commands that a renderer records for each camera. A light joins the registry while enabled and
 * leaves when disabled. The renderer turns the registered lights into two command lists per
 * camera, one run after deferred lighting and one before the transparent stage, and the tests read
 * them through entryOf(). The lists are filled during a frame, so a test sets up its lights, runs
 * a frame and only then looks.
 */
#include <gtest/gtest.h>

#include <variant>

#include "app/rendering/CustomLight.h"
#include "app/rendering/CustomLightRenderer.h"
#include "app/rendering/CustomLightSystem.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

using Kind = CustomLight::Kind;

TEST(CustomLightColor, IntensityIsAppliedBeforeTheGammaConversionAndAlphaIsOne) {
  CustomLight light;
  // Intensity 2 turns the channels into 1.0, 0.5 and 2.0 before the conversion. The alpha of 0.2
  // is there to show that it is neither scaled nor kept.
  light.m_Color = Color{0.5f, 0.25f, 1.0f, 0.2f};
  light.m_Intensity = 2.0f;
  const Color c = light.GetLinearColor();
  EXPECT_FLOAT_EQ(c.r, gammaToLinear(1.0f));
  EXPECT_FLOAT_EQ(c.g, gammaToLinear(0.5f));
  EXPECT_FLOAT_EQ(c.b, gammaToLinear(2.0f));  // not 2 x gammaToLinear(1)
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

class CustomLightsTest : public RenderingTest {
 protected:
  CustomLightsTest() {
    // The order of the two passes counts: range draws are expected to use pass 0 and shape draws
    // pass 1.
    shader = &render().shaders().add(ShaderDesc{"Test/CustomLight", {"Light", "Shape"}, {}, {}});
    cube = render().primitive(PrimitiveType::Cube);
    sphere = render().primitive(PrimitiveType::Sphere);
  }

  // The shader and meshes are assigned after the component has been added, so no frame may run
  // before this returns. m_LightMaterial is left unset because the renderer makes it.
  CustomLightRenderer& lightRenderer(SceneObject& host) {
    auto& r = host.addComponent<CustomLightRenderer>();
    r.m_LightShader = Ref<Shader>(shader);
    r.m_CubeMesh = cube;
    r.m_SphereMesh = sphere;
    return r;
  }

  // Sets only the kind. Colour, intensity, range, size and tube length keep their defaults unless
  // the test changes them through the returned reference before its next frame.
  CustomLight& light(const std::string& name, Kind kind, Vec3 position) {
    auto& l = object(name, position).addComponent<CustomLight>();
    l.m_Kind = kind;
    return l;
  }

  CustomLightSystem& registry() { return CustomLightSystem::instance(engine); }

  // Reduces a list to its command kinds, so that a test can check the sequence first and then
  // fetch single commands by index.
  static std::vector<RenderCommandKind> kinds(const RenderCommandList& list) {
    std::vector<RenderCommandKind> out;
    for (const RenderCommand& c : list.commands()) out.push_back(kindOf(c));
    return out;
  }
  // Throws if the index is past the end (at) or the command there is of another type (std::get),
  // so a changed layout fails the test instead of reading the wrong data. The result refers into
  // the list; use it before a later frame refills that list.
  template <class C>
  static const C& command(const RenderCommandList& list, std::size_t i) {
    return std::get<C>(list.commands().at(i));
  }

  Shader* shader = nullptr;
  Ref<Mesh> cube;
  Ref<Mesh> sphere;
};

TEST_F(CustomLightsTest, LightsRegisterWhileEnabledAndOnlyOnce) {
  CustomLight& a = light("A", Kind::Sphere, kVec3Zero);
  CustomLight& b = light("B", Kind::Tube, kVec3Zero);
  frames(1);
  ASSERT_EQ(registry().lights().size(), 2u);  // enable and start both add; still once each
  EXPECT_EQ(registry().lights()[0].get(), &a);

  // Both switches act at once, with no frame between: the order goes from A, B to B alone and then
  // to B, A.
  a.setEnabled(false);
  EXPECT_FALSE(registry().contains(a));
  a.setEnabled(true);
  ASSERT_EQ(registry().lights().size(), 2u);
  EXPECT_EQ(registry().lights()[1].get(), &a);  // a new registration goes to the end

  registry().Remove(a);
  registry().Remove(a);  // absent: nothing happens
  EXPECT_EQ(registry().lights().size(), 1u);
  EXPECT_TRUE(registry().contains(b));
}

TEST_F(CustomLightsTest, TheRegistryOutlivesScenesAndBelongsToOneEngine) {
  light("A", Kind::Sphere, kVec3Zero);
  frames(1);
  EXPECT_EQ(&CustomLightSystem::instance(engine), &registry());
  open("hub");  // the lesson and its light go away; the light unregistered on disable
  EXPECT_TRUE(registry().lights().empty());

  // The registry is looked up by engine, so a second engine alive at the same time must get a
  // different object.
  Engine other;
  EXPECT_NE(&CustomLightSystem::instance(other), &registry());
}

TEST_F(CustomLightsTest, WithNoLightBothListsAreAttachedButEmpty) {
  Camera& cam = camera("Cam");
  lightRenderer(drawable("Lights"));
  frames(1);
  ASSERT_EQ(cam.commandLists(RenderStage::AfterDeferredLighting).size(), 1u);
  ASSERT_EQ(cam.commandLists(RenderStage::BeforeForwardTransparent).size(), 1u);
  EXPECT_EQ(cam.commandLists(RenderStage::AfterDeferredLighting)[0]->name(),
            "Deferred custom lights");
  EXPECT_EQ(cam.commandLists(RenderStage::BeforeForwardTransparent)[0]->name(),
            "Draw light shapes");
  EXPECT_TRUE(cam.commandLists(RenderStage::AfterDeferredLighting)[0]->empty());
  EXPECT_TRUE(cam.commandLists(RenderStage::BeforeForwardTransparent)[0]->empty());
  const RecordedCameraFrame& f = frameOf(cam);
  EXPECT_EQ(f.commandLists,
            (std::vector<std::string>{"Deferred custom lights", "Draw light shapes"}));
  EXPECT_TRUE(f.drawsFrom("Deferred custom lights").empty());
}

TEST_F(CustomLightsTest, EachLightGetsItsExactCommands) {
  Camera& cam = camera("Cam");
  auto& r = lightRenderer(drawable("Lights"));
  CustomLight& s = light("Sphere", Kind::Sphere, Vec3(1.0f, 2.0f, 3.0f));
  s.m_Color = Color{1.0f, 0.5f, 0.0f, 0.0f};
  s.m_Range = 4.0f;
  s.m_Size = 0.25f;
  s.m_TubeLength = 1.5f;
  CustomLight& t = light("Tube", Kind::Tube, Vec3(-1.0f, 0.0f, 0.0f));
  // The turn shows that a light's rotation reaches both its range matrix and its shape matrix.
  t.transform().setRotation(angleAxis(90.0f, kVec3Up));
  t.m_Intensity = 0.5f;
  t.m_Range = 2.0f;
  t.m_Size = 0.1f;
  t.m_TubeLength = 0.75f;
  frames(1);

  const CmdBufferEntry* entry = r.entryOf(cam);
  ASSERT_NE(entry, nullptr);
  const RenderCommandList& a = *entry->m_AfterLighting;
  const RenderCommandList& b = *entry->m_BeforeAlpha;
  using K = RenderCommandKind;
  // Three commands per light, with the globals ahead of the draw because a draw uses the values
  // set when it runs. The second light therefore starts at index 3.
  EXPECT_EQ(kinds(a), (std::vector<K>{K::SetGlobalVector, K::SetGlobalColor, K::DrawMesh,
                                      K::SetGlobalVector, K::SetGlobalColor, K::DrawMesh}));
  // Shapes need only the colour, so here a light takes two commands and the second one starts at
  // index 2.
  EXPECT_EQ(kinds(b),
            (std::vector<K>{K::SetGlobalColor, K::DrawMesh, K::SetGlobalColor, K::DrawMesh}));

  const auto& sParams = command<SetGlobalVectorCommand>(a, 0);
  EXPECT_EQ(sParams.name, "_CustomLightParams");
  // Packed as tube length, size, 1 / range² and kind. Range 4 gives 1/16 and a sphere is 0; the
  // tube length of 1.5 is passed even though a sphere has no use for it.
  expectNear(sParams.value, Vec4(1.5f, 0.25f, 1.0f / 16.0f, 0.0f));
  EXPECT_EQ(command<SetGlobalColorCommand>(a, 1).name, "_CustomLightColor");
  EXPECT_EQ(command<SetGlobalColorCommand>(a, 1).value, s.GetLinearColor());
  const auto& sRange = command<DrawMeshCommand>(a, 2);
  EXPECT_EQ(sRange.mesh, sphere);
  EXPECT_EQ(sRange.material, r.m_LightMaterial);
  EXPECT_EQ(sRange.pass, 0);
  EXPECT_EQ(sRange.subMesh, 0);
  // The scale is twice the range: 2 x 4 = 8 on each axis.
  expectNear(sRange.matrix, trs(Vec3(1.0f, 2.0f, 3.0f), quatIdentity(), Vec3(8.0f)));
  // The tube's range of 2 gives 1 / 4 = 0.25, and its kind is 1. Its range volume is still a
  // sphere, scaled by 2 x 2 = 4, but carries the light's rotation.
  expectNear(command<SetGlobalVectorCommand>(a, 3).value, Vec4(0.75f, 0.1f, 0.25f, 1.0f));
  expectNear(command<DrawMeshCommand>(a, 5).matrix,
             trs(Vec3(-1.0f, 0.0f, 0.0f), t.transform().rotation(), Vec3(4.0f)));

  EXPECT_EQ(command<SetGlobalColorCommand>(b, 0).value, s.GetLinearColor());
  const auto& sShape = command<DrawMeshCommand>(b, 1);
  EXPECT_EQ(sShape.mesh, sphere);
  EXPECT_EQ(sShape.pass, 1);
  // A sphere's shape is scaled by twice its size, 2 x 0.25 = 0.5; neither range nor tube length
  // enters.
  expectNear(sShape.matrix, trs(Vec3(1.0f, 2.0f, 3.0f), quatIdentity(), Vec3(0.5f)));
  EXPECT_EQ(command<SetGlobalColorCommand>(b, 2).value, t.GetLinearColor());
  const auto& tShape = command<DrawMeshCommand>(b, 3);
  EXPECT_EQ(tShape.mesh, cube);
  EXPECT_EQ(tShape.pass, 1);
  // The tube is a box along its local x axis: 2 x 0.75 = 1.5 long and 2 x 0.1 = 0.2 across, so
  // both fields count from the centre.
  expectNear(tShape.matrix,
             trs(Vec3(-1.0f, 0.0f, 0.0f), t.transform().rotation(), Vec3(1.5f, 0.2f, 0.2f)));

  // The device sees each draw with its own light's values.
  const auto shapes = frameOf(cam).drawsFrom("Draw light shapes");
  ASSERT_EQ(shapes.size(), 2u);
  // Index 1 is the tube. It must not be drawn with the colour that was set for the sphere before
  // it.
  expectNear(shapes[1]->globals.at("_CustomLightColor"), toVec4(t.GetLinearColor()));

  // Made by the renderer, since lightRenderer() never assigns it; the flags keep it out of saved
  // scenes.
  ASSERT_TRUE(r.m_LightMaterial);
  EXPECT_EQ(r.m_LightMaterial->hideFlags(), HideFlags::HideAndDontSave);
}

TEST_F(CustomLightsTest, ATubeOfLengthZeroKeepsItsRangeSphere) {
  Camera& cam = camera("Cam");
  auto& r = lightRenderer(drawable("Lights"));
  CustomLight& t = light("Tube", Kind::Tube, kVec3Zero);
  t.m_TubeLength = 0.0f;
  t.m_Range = 3.0f;
  frames(1);
  const CmdBufferEntry& e = *r.entryOf(cam);
  // Range 3 gives a scale of 6; the tube length plays no part in the range volume.
  expectNear(command<DrawMeshCommand>(*e.m_AfterLighting, 2).matrix,
             trs(kVec3Zero, quatIdentity(), Vec3(6.0f)));
  // x is 2 x 0 and the other axes are twice the default size of 0.5. The flat box is still drawn,
  // so a zero length does not drop the light.
  expectNear(command<DrawMeshCommand>(*e.m_BeforeAlpha, 1).matrix,
             trs(kVec3Zero, quatIdentity(), Vec3(0.0f, 1.0f, 1.0f)));
}

TEST_F(CustomLightsTest, ListsAreRefilledEachFrameAndAttachedOnce) {
  Camera& cam = camera("Cam");
  auto& r = lightRenderer(drawable("Lights"));
  CustomLight& s = light("Sphere", Kind::Sphere, kVec3Zero);
  frames(3);
  const RenderCommandList* a = r.entryOf(cam)->m_AfterLighting.get();
  // One light makes three commands. A list that was not emptied between the three frames would
  // hold nine.
  EXPECT_EQ(a->size(), 3u);
  EXPECT_EQ(cam.commandListCount(), 2);

  s.transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
  frames(1);
  EXPECT_EQ(r.entryOf(cam)->m_AfterLighting.get(), a);  // the same list, refilled
  EXPECT_EQ(a->size(), 3u);
  // Column 3 of the matrix holds the translation.
  expectNear(Vec3(command<DrawMeshCommand>(*a, 2).matrix[3]), Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(cam.commandListCount(), 2);
}

TEST_F(CustomLightsTest, ADisabledLightLeavesTheListsAndComesBackOnce) {
  Camera& cam = camera("Cam");
  auto& r = lightRenderer(drawable("Lights"));
  CustomLight& s = light("Sphere", Kind::Sphere, kVec3Zero);
  light("Other", Kind::Tube, kVec3Zero);
  frames(1);
  EXPECT_EQ(r.entryOf(cam)->m_BeforeAlpha->size(), 4u);

  s.setEnabled(false);
  frames(1);
  EXPECT_EQ(r.entryOf(cam)->m_BeforeAlpha->size(), 2u);
  // The cube mesh shows that the remaining draw belongs to the tube and not to the disabled
  // sphere.
  EXPECT_EQ(command<DrawMeshCommand>(*r.entryOf(cam)->m_BeforeAlpha, 1).mesh, cube);

  s.setEnabled(true);
  CustomLightSystem::instance(engine).Add(s);  // already there: still drawn once
  frames(1);
  EXPECT_EQ(r.entryOf(cam)->m_BeforeAlpha->size(), 4u);
}

TEST_F(CustomLightsTest, DisablingTheRendererDetachesAndDestroysEnablingStartsAfresh) {
  Camera& one = camera("One");
  Camera& two = camera("Two", Vec3(0.0f, 0.0f, -20.0f));
  auto& r = lightRenderer(drawable("Lights"));
  light("Sphere", Kind::Sphere, kVec3Zero);
  frames(1);
  // A Ref does not keep its object alive. It turns false once the material is destroyed, which is
  // how the destruction is seen below.
  const Ref<Material> first = r.m_LightMaterial;
  ASSERT_TRUE(first);
  ASSERT_NE(r.entryOf(one), nullptr);
  ASSERT_NE(r.entryOf(two), nullptr);
  // Each camera has lists of its own, filled with the same number of commands.
  EXPECT_NE(r.entryOf(one)->m_AfterLighting.get(), r.entryOf(two)->m_AfterLighting.get());
  EXPECT_EQ(r.entryOf(one)->m_AfterLighting->size(), r.entryOf(two)->m_AfterLighting->size());

  r.setEnabled(false);
  EXPECT_FALSE(first);  // destroyed at once
  EXPECT_EQ(one.commandListCount(), 0);
  EXPECT_EQ(two.commandListCount(), 0);
  EXPECT_TRUE(r.m_Cameras.empty());
  frames(1);
  EXPECT_TRUE(frameOf(one).commandLists.empty());

  r.setEnabled(true);
  frames(1);
  EXPECT_TRUE(r.m_LightMaterial);
  EXPECT_EQ(one.commandListCount(), 2);
  EXPECT_EQ(two.commandListCount(), 2);
  EXPECT_EQ(frameOf(two).drawsFrom("Deferred custom lights").size(), 1u);
}

TEST_F(CustomLightsTest, CleanUpSkipsADestroyedCamera) {
  Camera& gone = camera("Gone");
  Camera& kept = camera("Kept", Vec3(0.0f, 0.0f, -20.0f));
  auto& r = lightRenderer(drawable("Lights"));
  frames(1);
  scene->destroyImmediate(gone.sceneObject());
  // Called directly, with no frame after the destruction, so it meets a camera that had lists and
  // no longer exists. The surviving camera must still be detached.
  r.Cleanup();
  EXPECT_TRUE(r.m_Cameras.empty());
  EXPECT_EQ(kept.commandListCount(), 0);
}

TEST_F(CustomLightsTest, DeactivatingTheHostCleansUp) {
  Camera& cam = camera("Cam");
  SceneObject& host = drawable("Lights");
  auto& r = lightRenderer(host);
  frames(1);
  ASSERT_EQ(cam.commandListCount(), 2);
  // The component itself is not disabled here. Switching off its object has to lead to the same
  // cleanup, again without waiting for a frame.
  host.setActive(false);
  EXPECT_EQ(cam.commandListCount(), 0);
  EXPECT_FALSE(r.m_LightMaterial);
}

}  // namespace
}  // namespace app::test
