/*
 * Writes to materials, the shader library, textures and meshes through their setters and reads the
 * results back. The material cases take their shaders from the shared render fixture, while
 * textures and meshes are built alone, without it. Input that does not fit is tried as well, and
 * several cases go on to check that a refusal left the object as it was. Pending flags and version
 * numbers show whether a change was noticed.
 */
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

class MaterialTest : public RenderTest {};

TEST_F(MaterialTest, StartsWithTheShaderDefaults) {
  Material m(litShader());
  EXPECT_EQ(m.shaderName(), kShaderLit);
  EXPECT_EQ(m.passCount(), 2);
  EXPECT_TRUE(m.hasColor("_BaseColor"));
  EXPECT_EQ(m.color(), kColorWhite);
  EXPECT_TRUE(m.hasTexture("_BaseMap"));
  // The shader declares the property, so hasTexture() is true even though no picture has been set.
  EXPECT_FALSE(m.mainTexture());
  EXPECT_FALSE(m.hasProperty("Lava"));
}

TEST_F(MaterialTest, PropertiesReadBackByKind) {
  Material m(litShader());
  // The shader does not declare this name, as the defaults test shows, yet the material stores a
  // value under it.
  m.setFloat("Lava", 3.5f);
  m.setInt("_Cull", 0);
  m.setVector("Vector3_BB28AB1D", Vec4(-1, 0, 0.5f, 0));
  m.setColor("_Color", Color{1, 1, 1, 0.5f});

  struct Case {
    const char* name;
    bool isFloat;
    bool isVector;
    float asFloat;
    Vec4 asVector;
  };
  // Values fall into two kinds: ints are held as floats, and colours as vectors. Asking for the
  // wrong kind, or for a missing name, reads as zero and does not convert.
  const std::vector<Case> cases = {
      {"Lava", true, false, 3.5f, Vec4(0)},
      {"_Cull", true, false, 0.0f, Vec4(0)},
      {"Vector3_BB28AB1D", false, true, 0.0f, Vec4(-1, 0, 0.5f, 0)},
      {"_Color", false, true, 0.0f, Vec4(1, 1, 1, 0.5f)},
      {"missing", false, false, 0.0f, Vec4(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.hasFloat(c.name), c.isFloat);
    EXPECT_EQ(m.hasVector(c.name), c.isVector);
    EXPECT_FLOAT_EQ(m.getFloat(c.name), c.asFloat);
    EXPECT_EQ(m.getVector(c.name), c.asVector);
  }
  // Components outside 0 to 1 come back unclamped.
  EXPECT_EQ(m.getColor("Vector3_BB28AB1D"), (Color{-1, 0, 0.5f, 0}));
  // 3.5 is cut to 3; rounding would give 4.
  EXPECT_EQ(m.getInt("Lava"), 3);
  EXPECT_EQ(m.getColor("missing"), kColorClear);
}

TEST_F(MaterialTest, TextureOffsetAndScalePerProperty) {
  Material m(litShader());
  Texture2D texture(4, 4);
  // The lit shader's main texture is _BaseMap, so the picture can be read back under that name.
  m.setMainTexture(Ref(texture));
  EXPECT_EQ(m.getTexture("_BaseMap").get(), &texture);
  EXPECT_EQ(m.getTextureScale("_BaseMap"), kVec2One);
  m.setTextureOffset("_BaseMap", Vec2(0.25f, 0));
  // Scale can be set on a property with no picture, and it leaves the offset at zero.
  m.setTextureScale("_EmissionMap", Vec2(2, 2));
  EXPECT_EQ(m.getTextureOffset("_BaseMap"), Vec2(0.25f, 0));
  EXPECT_EQ(m.getTextureOffset("_EmissionMap"), kVec2Zero);
  EXPECT_EQ(m.getTextureScale("_EmissionMap"), Vec2(2, 2));
}

TEST_F(MaterialTest, KeywordsSwitchOnceEach) {
  Material m(litShader());
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
  m.enableKeyword("_EMISSION");
  m.enableKeyword("_EMISSION");
  m.enableKeyword("_ALPHATEST");
  EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
  // The list comes back sorted, not in the order of enabling, and the repeated keyword appears
  // once.
  EXPECT_EQ(m.keywords(), (std::vector<std::string>{"_ALPHATEST", "_EMISSION"}));
  m.disableKeyword("_EMISSION");
  // Disabling a keyword that is not on changes nothing.
  m.disableKeyword("_NEVER_ON");
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.keywords().size(), 1u);
}

TEST_F(MaterialTest, CopyIsIndependentAndDestroyEmptiesRefs) {
  // Held by a unique_ptr because destroyImmediate() takes that below, while the Ref to it lives
  // on.
  auto original = std::make_unique<Material>(litShader());
  original->setFloat("Lava", 1.0f);
  original->enableKeyword("_EMISSION");
  original->setEnableInstancing(true);
  original->setHideFlags(HideFlags::HideAndDontSave);

  Material copy(*original);
  copy.setFloat("Lava", 2.0f);
  EXPECT_FLOAT_EQ(original->getFloat("Lava"), 1.0f);
  EXPECT_TRUE(copy.isKeywordEnabled("_EMISSION"));
  EXPECT_TRUE(copy.enableInstancing());
  // HideAndDontSave contains the DontSave bit, and the flags go along with the copy.
  EXPECT_TRUE(hasFlag(copy.hideFlags(), HideFlags::DontSave));

  Ref<Material> ref(*original);
  destroyImmediate(original);
  // The Ref was made before the destruction and now tests as empty, so a holder can check it and
  // need not keep a dangling pointer.
  EXPECT_FALSE(ref);
}

TEST_F(MaterialTest, ShaderLibraryFindsByNameAndKeepsTheFirst) {
  ShaderLibrary& shaders = render().shaders();
  EXPECT_NE(shaders.find(kShaderVertexColor), nullptr);
  EXPECT_EQ(shaders.find("Custom/Lights"), nullptr);
  ShaderDesc desc;
  desc.name = "Custom/Lights";
  desc.passes = {"Lighting", "Shape"};
  Shader& lights = shaders.add(desc);
  // The shader keeps its own passes, so changing the description does not touch it. Adding the
  // same name again returns the first shader and ignores the new passes.
  desc.passes = {"Other"};
  EXPECT_EQ(&shaders.add(desc), &lights);
  EXPECT_EQ(lights.passCount(), 2);
  EXPECT_EQ(lights.findPass("Shape"), 1);
  // An index past the last pass gives an empty name.
  EXPECT_EQ(lights.passName(5), "");
}

TEST(TextureTest, PixelsReadBackAndOutsideIsRefused) {
  Texture2D t(128, 128);
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      // A pixel is red where x and y share a set bit. So (1, 1) is red, while (2, 1) and
      // everything in row or column 0 are green.
      EXPECT_TRUE(t.setPixel(x, y, (x & y) != 0 ? kColorRed : kColorGreen));
    }
  }
  t.apply();
  // All the writes above go out in one upload.
  EXPECT_EQ(t.uploadCount(), 1);
  EXPECT_FALSE(t.hasPendingChanges());
  EXPECT_EQ(t.getPixel(0, 77), kColorGreen);
  EXPECT_EQ(t.getPixel(77, 0), kColorGreen);
  EXPECT_EQ(t.getPixel(1, 1), kColorRed);
  EXPECT_EQ(t.getPixel(2, 1), kColorGreen);

  EXPECT_FALSE(t.setPixel(128, 0, kColorBlue));
  EXPECT_FALSE(t.setPixel(-1, 3, kColorBlue));
  EXPECT_EQ(t.getPixel(128, 0), kColorClear);
  // Refused writes must not mark the texture as changed, or the next apply() would have something
  // to send for nothing.
  EXPECT_FALSE(t.hasPendingChanges());
  EXPECT_TRUE(t.setPixel(3, 3, kColorBlue));
  EXPECT_TRUE(t.hasPendingChanges());
}

TEST(TextureTest, SidesAreClamped) {
  Texture2D bad(-4, 1 << 20);
  EXPECT_EQ(bad.width(), 0);
  EXPECT_EQ(bad.height(), Texture2D::kMaxSide);
  // A width of zero leaves no pixels, whatever the height.
  EXPECT_TRUE(bad.pixelBytes().empty());
}

TEST(MeshTest, PrimitivesHaveTheirSizes) {
  struct Case {
    PrimitiveType type;
    Vec3 size;
  };
  const std::vector<Case> cases = {
      {PrimitiveType::Cube, {1, 1, 1}},
      {PrimitiveType::Sphere, {1, 1, 1}},
      {PrimitiveType::Quad, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Mesh m = Mesh::primitive(c.type);
    SCOPED_TRACE(m.name());
    // The quad is flat, so its size in z is 0. The tolerance allows for rounding in the generated
    // vertices.
    EXPECT_TRUE(approximately(m.bounds().size(), c.size, 1e-4f));
    EXPECT_TRUE(approximately(m.bounds().center, kVec3Zero, 1e-4f));
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.normals().size(), m.vertexCount());
    EXPECT_EQ(m.indices().size() % 3, 0u);
  }
}

TEST(MeshTest, TrianglesOutOfRangeAreRefused) {
  Mesh m;
  ASSERT_TRUE(m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).isOk());
  // Three vertices allow indices 0 to 2.
  const std::uint32_t bad[] = {0, 1, 3};
  EXPECT_FALSE(m.setTriangles(bad).isOk());
  // Two indices do not make a whole triangle.
  const std::uint32_t partial[] = {0, 1};
  EXPECT_FALSE(m.setTriangles(partial).isOk());
  const std::uint32_t good[] = {0, 1, 2};
  // Filling submesh 1 first creates submesh 0 as an empty one, which also shows that the refused
  // lists left nothing behind.
  EXPECT_TRUE(m.setTriangles(good, 1).isOk());
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_TRUE(m.triangles(0).empty());
  EXPECT_EQ(m.triangles(1), (std::vector<std::uint32_t>{0, 1, 2}));
  // Normals, when given, must match the vertices in number; here there are two for one.
  EXPECT_FALSE(m.setVertices({{0, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}).isOk());
}

TEST(MeshTest, ColoursMatchTheVerticesOrGo) {
  Mesh m;
  ASSERT_TRUE(m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).isOk());
  const std::uint64_t before = m.version();
  // One colour for three vertices is refused and none are stored.
  EXPECT_FALSE(m.setColors({kColorRed}).isOk());
  EXPECT_TRUE(m.colors().empty());
  ASSERT_TRUE(m.setColors({kColorRed, kColorGreen, kColorBlue}).isOk());
  EXPECT_GT(m.version(), before);
  ASSERT_TRUE(m.setVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}).isOk());
  EXPECT_EQ(m.colors().size(), 3u) << "the same count keeps them";
  ASSERT_TRUE(m.setVertices({{0, 0, 0}, {1, 0, 0}}).isOk());
  EXPECT_TRUE(m.colors().empty()) << "another count drops them";
}

}  // namespace
}  // namespace platform::test
