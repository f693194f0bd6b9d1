/*
 * Builds textures, meshes and sprites from JSON assets and checks their pixels, index lists,
 * regions and borders. Meshes named with "builtin:" come from the same database without a file.
 * Sound assets are written and loaded with loadClean, while tables of damaged "fields" values go
 * through expectFault, which is given the path and a part of the message. Sprites build on
 * textures: a region and its borders are measured against the texture they refer to, so the
 * texture file is written before the sprite is loaded.
 */
#include "AssetsFixture.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace platform::test {
namespace {

TEST_F(AssetsTest, TextureIsFilledWithItsColour) {
  write("textures/sky.json",
        R"({"type": "Texture2D", "fields": {"width": 3, "height": 2, "color": [0, 0, 1, 0.5]}})");
  Texture2D* t = loadClean<Texture2D>("textures/sky.json");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // Half alpha is stored as the nearest of 256 steps, 128.
  const std::vector<std::uint8_t> pixel = {0, 0, 255, 128};
  // 3 x 2 pixels of four bytes each, 24 in all. The size is asserted first because the loop below
  // runs over whatever length is there, and an empty list would pass it unnoticed.
  ASSERT_EQ(t->pixelBytes().size(), 6u * 4u);
  // The remainder picks the channel: byte 7 is the alpha of the second pixel and is compared with
  // pixel[3], 128.
  for (std::size_t i = 0; i < t->pixelBytes().size(); ++i) {
    EXPECT_EQ(t->pixelBytes()[i], pixel[i % 4]) << "byte " << i;
  }
  // Handed to the device once, like a texture read from a file.
  EXPECT_EQ(t->uploadCount(), 1);
  // Together with the count above: one upload has happened, and no later change is waiting for
  // another.
  EXPECT_FALSE(t->hasPendingChanges());
}

TEST_F(AssetsTest, TextureFaults) {
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // A side may be 1 to 4096, so the first two rows miss the range at either end. A side of 2.5 is
  // refused for its type and is not rounded to 2 or 3.
  const std::vector<Case> cases = {
      {"zero width", R"({"width": 0, "height": 2})", "/fields/width", "must lie in 1..4096"},
      {"absurd height", R"({"width": 2, "height": 100000})", "/fields/height",
       "must lie in 1..4096"},
      {"no height", R"({"width": 2})", "/fields/height", "is missing"},
      {"fractional width", R"({"width": 2.5, "height": 2})", "/fields/width",
       "expects a whole number"},
      {"bad colour", R"({"width": 2, "height": 2, "color": "#12"})", "/fields/color",
       "expects a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("textures/bad.json",
                std::string(R"({"type": "Texture2D", "fields": )") + c.fields + "}",
                {"textures/bad.json", c.path, c.message});
  }
}

TEST_F(AssetsTest, BuiltinMeshesAreOwnedByTheDatabaseAndCanBeReleased) {
  struct Case {
    const char* name;
    PrimitiveType type;
  };
  // The temporary vector lives until the loop ends, because the range expression binds it, so c
  // stays valid in each round.
  for (const Case& c : std::vector<Case>{{"builtin:cube", PrimitiveType::Cube},
                                         {"builtin:sphere", PrimitiveType::Sphere},
                                         {"builtin:quad", PrimitiveType::Quad}}) {
    SCOPED_TRACE(c.name);
    Ref<Mesh> shared = engine.service<RenderSystem>()->primitive(c.type);
    // loadClean returns a plain pointer, which keeps nothing loaded. The Ref makes the test a
    // holder, and the first release below depends on that.
    Ref<Mesh> mesh(loadClean<Mesh>(c.name));
    ASSERT_TRUE(mesh);
    EXPECT_NE(mesh, shared);  // not the render system's own primitive
    // Another object with the same geometry: the addresses differ, but the vertex count and the
    // indices agree with the render system's primitive.
    EXPECT_EQ(mesh->vertexCount(), shared->vertexCount());
    EXPECT_EQ(mesh->indices(), shared->indices());
    EXPECT_EQ(assets.releaseUnreferenced(), 0u);  // still held here
    // The reference has to go before the second release, which then finds exactly this mesh. A
    // mesh left over from an earlier row would have made the first release return more than 0.
    mesh.reset();
    EXPECT_EQ(assets.releaseUnreferenced(), 1u);
    EXPECT_TRUE(shared);  // releasing ours leaves the shared one alone
  }
}

// A unit square of four vertices, split into two triangles that share the corners 0 and 2, each in
// a sub-mesh of its own.
TEST_F(AssetsTest, MeshFromListsHasItsVerticesAndSubMeshes) {
  write("meshes/two.json", R"({"type": "Mesh", "fields": {
    "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
    "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
    "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]],
    "subMeshes": [[0, 2, 1], [0, 3, 2]]}})");
  Mesh* m = loadClean<Mesh>("meshes/two.json");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount(), 4u);
  EXPECT_EQ(m->normals()[3], Vec3(0, 0, -1));
  EXPECT_EQ(m->uvs()[2], Vec2(1, 1));
  ASSERT_EQ(m->subMeshCount(), 2);
  // The indices come back in the order of the file, with no change of winding. The extra
  // parentheses keep the commas inside the braces from being taken as macro argument separators.
  EXPECT_EQ(m->triangles(0), (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(m->triangles(1), (std::vector<std::uint32_t>{0, 3, 2}));
  // The midpoint of the corners (0, 0, 0) and (1, 1, 0), so the bounds were computed from the
  // positions; the file gives none.
  EXPECT_EQ(m->bounds().center, Vec3(0.5f, 0.5f, 0));
}

TEST_F(AssetsTest, MeshFaults) {
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // With three positions the valid indices are 0 to 2. An index that is too large is reported at
  // its list, or at its sub-mesh's list, with the value in the message; a negative one is reported
  // at its own element, here triangles/2. Giving both index forms is a fault even when both lists
  // are empty.
  const std::vector<Case> cases = {
      {"index out of range", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 7]})",
       "/fields/triangles", "index 7 is out of range"},
      {"out of range in a later sub-mesh",
       R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0, 1, 2], [2, 1, 3]]})",
       "/fields/subMeshes/1", "index 3 is out of range"},
      {"not whole triangles", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
       "/fields/triangles", "not a multiple of 3"},
      {"negative index", R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, -2]})",
       "/fields/triangles/2", "negative"},
      {"normals of another count", R"({"positions": [[0,0,0],[1,0,0]], "normals": [[0,0,1]]})",
       "/fields/normals", "normals do not match"},
      {"position of two numbers", R"({"positions": [[0,0,0],[1,0]]})", "/fields/positions/1",
       "expects an array of 3 numbers"},
      {"no positions", R"({"triangles": []})", "/fields/positions", "is missing"},
      {"both index forms", R"({"positions": [[0,0,0]], "triangles": [], "subMeshes": []})",
       "/fields/subMeshes", "not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("meshes/bad.json", std::string(R"({"type": "Mesh", "fields": )") + c.fields + "}",
                {"meshes/bad.json", c.path, c.message});
  }
}

TEST_F(AssetsTest, SpriteHasItsNameColourAndSize) {
  write(
      "sprites/star.json",
      R"({"type": "Sprite", "name": "StarFull", "fields": {"color": "#FFD700", "size": [64, 32]}})");
  Sprite* s = loadClean<Sprite>("sprites/star.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), "StarFull");
  // Two hexadecimal digits to a channel: FF is 255 and gives 1, D7 is 215 and gives 215/255, 00
  // gives 0. With no digits for alpha the colour is opaque.
  EXPECT_EQ(s->color, (Color{1, 215.0f / 255.0f, 0, 1}));
  EXPECT_EQ(s->size, Vec2(64, 32));
  // One negative side is enough to refuse the size; the other, 4, is fine.
  expectFault("sprites/bad.json", R"({"type": "Sprite", "fields": {"size": [-1, 4]}})",
              {"sprites/bad.json", "/fields/size", "not negative"});
}

TEST_F(AssetsTest, SpriteShowsARegionOfATextureAsset) {
  write("textures/atlas.json",
        R"({"type": "Texture2D", "fields": {"width": 8, "height": 4, "color": "#FF0000"}})");
  write("sprites/corner.json", R"({"type": "Sprite", "fields": {
    "texture": {"asset": "textures/atlas.json"},
    "rect": {"x": 4, "y": 0, "width": 4, "height": 2}}})");
  write("sprites/whole.json", R"({"type": "Sprite", "fields": {
    "texture": {"asset": "textures/atlas.json"}, "size": [16, 8]}})");
  // Loaded by itself so that its address can be compared with the texture of both sprites: they
  // must share this one object and not each load their own.
  Texture2D* atlas = loadClean<Texture2D>("textures/atlas.json");
  Sprite* corner = loadClean<Sprite>("sprites/corner.json");
  Sprite* whole = loadClean<Sprite>("sprites/whole.json");
  ASSERT_NE(corner, nullptr);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(corner->texture.get(), atlas);
  EXPECT_EQ(corner->rect, (SpriteRect{4, 0, 4, 2}));
  // The file gives no size, so the sprite takes its region's 4 x 2 pixels.
  EXPECT_EQ(corner->size, Vec2(4, 2)) << "as large as its region";
  // The region's corners divided by the 8 x 4 texture: x runs from 4/8 to 8/8, y from 0/4 to 2/4.
  EXPECT_EQ(corner->uvRect(), (UvRect{Vec2(0.5f, 0), Vec2(1, 0.5f)}));
  // Counted from the region's own corner, so (3, 1) is the last pixel of the 4 x 2 region.
  EXPECT_EQ(corner->pixel(3, 1), kColorRed);
  EXPECT_EQ(whole->texture.get(), atlas);
  // With no rect the region is the whole texture, and the size given in the file wins over the
  // region's 8 x 4.
  EXPECT_EQ(whole->rect, (SpriteRect{0, 0, 8, 4}));
  EXPECT_EQ(whole->size, Vec2(16, 8));
}

TEST_F(AssetsTest, SpriteRegionFaults) {
  write("textures/atlas.json", R"({"type": "Texture2D", "fields": {"width": 8, "height": 4}})");
  write("sprites/plain.json", R"({"type": "Sprite", "fields": {}})");
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // Ends in a comma because each row's text is pasted straight after it. The texture has to be
  // named, or the rows would fail for having none.
  const std::string atlas = R"("texture": {"asset": "textures/atlas.json"}, )";
  // Regions are measured against 8 x 4 pixels: 6 + 4 = 10 passes the right side, and 3 + 2 = 5
  // passes the top. For x = 2147483647 the sum with the width does not fit a 32-bit int; wrapped
  // round it would be negative and pass a plain "x + width <= 8" test. A width or height left out
  // counts as no pixel.
  const std::vector<Case> cases = {
      {"past the right side", R"("rect": {"x": 6, "y": 0, "width": 4, "height": 2})",
       "/fields/rect", "must lie inside the 8 x 4 texture"},
      {"past the top", R"("rect": {"x": 0, "y": 3, "width": 1, "height": 2})", "/fields/rect",
       "must lie inside"},
      {"no pixel", R"("rect": {"x": 0, "y": 0, "width": 0, "height": 2})", "/fields/rect",
       "at least one pixel"},
      {"members left out", R"("rect": {"x": 1, "y": 1})", "/fields/rect", "at least one pixel"},
      {"left of the texture", R"("rect": {"x": -1, "y": 0, "width": 2, "height": 2})",
       "/fields/rect", "must lie inside"},
      {"corner that would wrap", R"("rect": {"x": 2147483647, "y": 0, "width": 2, "height": 1})",
       "/fields/rect", "must lie inside"},
      {"unknown member", R"("rect": {"x": 0, "y": 0, "w": 2, "height": 1})", "/fields/rect/w",
       "is not a member of SpriteRect"},
      {"a list", R"("rect": [0, 0, 2, 2])", "/fields/rect", "expects an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("sprites/bad.json",
                std::string(R"({"type": "Sprite", "fields": {)") + atlas + c.fields + "}}",
                {"sprites/bad.json", c.path, c.message});
  }
  // Calls of their own, because the loop above puts a texture in front of each row and these two
  // need none, or one that is really a sprite.
  expectFault(
      "sprites/bad.json",
      R"({"type": "Sprite", "fields": {"rect": {"x": 0, "y": 0, "width": 1, "height": 1}}})",
      {"sprites/bad.json", "/fields/rect", "a region needs a \"texture\""});
  expectFault("sprites/bad.json",
              R"({"type": "Sprite", "fields": {"texture": {"asset": "sprites/plain.json"}}})",
              {"sprites/bad.json", "/fields/texture/asset", "is not an asset of the kind"});
}

TEST_F(AssetsTest, SpriteBordersFitAcrossWhatTheSpriteShows) {
  write("textures/atlas.json", R"({"type": "Texture2D", "fields": {"width": 64, "height": 32}})");
  write("sprites/panel.json", R"({"type": "Sprite", "fields": {
    "texture": {"asset": "textures/atlas.json"},
    "rect": {"x": 0, "y": 0, "width": 16, "height": 8}, "border": [4, 2, 12, 6]}})");
  write("sprites/plain.json", R"({"type": "Sprite", "fields": {"size": [20, 10]}})");
  const Sprite* panel = loadClean<Sprite>("sprites/panel.json");
  ASSERT_NE(panel, nullptr);
  // Borders may fill the region exactly: the first and third numbers share the width, 4 + 12 = 16,
  // and the second and fourth the height, 2 + 6 = 8.
  EXPECT_EQ(panel->border, Vec4(4, 2, 12, 6));
  const Sprite* plain = loadClean<Sprite>("sprites/plain.json");
  ASSERT_NE(plain, nullptr);
  // A sprite whose file names no border has zero on all four sides.
  EXPECT_EQ(plain->border, Vec4(0.0f));

  // Has no path member, since each row's fault is reported at /fields/border.
  struct Case {
    const char* what;
    const char* fields;
    const char* message;
  };
  const std::string region =
      R"("texture": {"asset": "textures/atlas.json"}, "rect": {"x": 0, "y": 0, "width": 16, "height": 8}, )";
  // Opposite borders are added before they are compared with the 16 x 8 region: 8 + 9 = 17 is too
  // wide and 5 + 4 = 9 too tall, although each border alone would fit.
  const std::vector<Case> cases = {
      {"negative", R"("border": [4, -1, 4, 1])", "not negative"},
      {"wider than the region", R"("border": [8, 0, 9, 0])", "must fit across the sprite"},
      {"taller than the region", R"("border": [0, 5, 0, 4])", "must fit across the sprite"},
      {"three numbers", R"("border": [1, 2, 3])", ""},
      {"not numbers", R"("border": "4 4 4 4")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("sprites/bad.json",
                std::string(R"({"type": "Sprite", "fields": {)") + region + c.fields + "}}",
                {"sprites/bad.json", "/fields/border", c.message});
  }
  // Without a texture the borders fit across the size.
  expectFault("sprites/bad.json",
              R"({"type": "Sprite", "fields": {"size": [20, 10], "border": [10, 0, 11, 0]}})",
              {"sprites/bad.json", "/fields/border", "must fit across the sprite"});
}

}  // namespace
}  // namespace platform::test
