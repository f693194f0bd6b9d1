// The GL device's resources, limits and failures, and frames handed to it directly: interface
// quads, lines, glyph runs; what it counts; the recorder beside it.
#include "platform/render/RenderCommandList.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

// Offers its tests two ways to a drawn screen: drawFrame steps the engine and lets it build the
// frames, while overlayFrame, quadAt and drawDirect hand the device frames written out by hand.
// Both leave their result in `screen`, which pixel() reads, so checks look the same either way.
class GlDirectTest : public GlFixture, public ::testing::WithParamInterface<GlApi> {
 protected:
  GlDirectTest() : GlFixture(GetParam()) {}

  // The overlay frame of the whole screen, as the drawing step makes it.
  CameraFrame overlayFrame() const {
    CameraFrame f;
    f.cameraName = kOverlayFrameName;
    f.overlay = true;
    f.projection = Mat4(1.0f);
    // Maps pixels from the bottom-left to clip space: x = 32 gives 32 * 2 / 64 - 1 = 0 and y = 48
    // gives 48 * 2 / 48 - 1 = 1. The first index is the column, so column 3 holds the shift.
    f.projection[0][0] = 2.0f / kScreenWidth;
    f.projection[1][1] = 2.0f / kScreenHeight;
    // Depth is flattened: whatever z a corner has, it lands at clip z 0.
    f.projection[2][2] = 0.0f;
    f.projection[3][0] = -1.0f;
    f.projection[3][1] = -1.0f;
    // An overlay goes on top of what is already drawn, so it must not clear.
    f.clearFlags = CameraClearFlags::Nothing;
    f.screenWidth = kScreenWidth;
    f.screenHeight = kScreenHeight;
    return f;
  }

  // Draws frames straight into the device, without the engine, and reads the screen.
  void drawDirect(std::initializer_list<const CameraFrame*> frames, const std::string& suffix) {
    // The order matters: begin, sync, draw, end, and only then read. The empty change set
    // announces nothing, so the device learns of a test's textures from the commands that draw
    // with them.
    gl->beginFrame(1);
    gl->syncResources(ResourceChanges{});
    for (const CameraFrame* f : frames) gl->drawCamera(*f);
    gl->endFrame();
    screen = ScreenPixels{};
    // ASSERT needs a function that returns void and ends only this helper, not the test that
    // called it.
    ASSERT_TRUE(gl->readScreen(screen));
    // The API's name is part of the file name, as in GlDirectTest.quadsEs.png, so the Desktop and
    // Es runs do not overwrite each other.
    std::filesystem::create_directories("/tmp/kitab-gl");
    (void)writePng("/tmp/kitab-gl/GlDirectTest." + suffix + apiName({GetParam(), 0}) + ".png",
                   screen);
  }

  static DrawQuadCommand quadAt(Rect pixels, Color color) {
    DrawQuadCommand q;
    q.color = color;
    // Corners go bottom-left, top-left, top-right, bottom-right. For Rect{{4, 4}, {20, 20}} that
    // is (4, 4), (4, 20), (20, 20), (20, 4).
    q.place.corners = {pixels.min, Vec2(pixels.min.x, pixels.max.y), pixels.max,
                       Vec2(pixels.max.x, pixels.min.y)};
    return q;
  }
};

TEST_P(GlDirectTest, ABrokenShaderDrawsMagentaAndTheLogNamesItsLine) {
  makeCamera("Camera");
  ShaderDesc desc;
  desc.name = "Test/Broken";
  desc.program.vertexFile = "shaders/broken.vert";
  // This stage is sound; only the fragment text below has an error, so the log has to name the
  // right stage as well as the line.
  desc.program.vertex =
      "layout(location = 0) in vec3 a_position;\nuniform mat4 u_objectToWorld;\n"
      "uniform mat4 u_worldToClip;\nvoid main() {\n"
      "  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));\n}\n";
  desc.program.fragmentFile = "shaders/broken.frag";
  // `missing` is declared nowhere and stands on the third line of this text. The log must count
  // lines from here, not from anything the device puts in front of it.
  desc.program.fragment =
      "layout(location = 0) out vec4 o_color;\nvoid main() {\n  o_color = vec4(1.0) + "
      "missing;\n}\n";
  owned.push_back(std::make_unique<Material>(render().shaders().add(desc)));
  makeDrawn("Broken", PrimitiveType::Quad, *owned.back(), {-1, 0, 0}, {1, 1, 1});
  makeDrawn("Fine", PrimitiveType::Quad, unlit(kColorGreen), {1, 0, 0}, {1, 1, 1});
  drawFrame();
  // At z = 0, five units from the camera, a unit is about 8.3 pixels, so the quads at x = -1 and 1
  // are sampled near their middles.
  const int y = kScreenHeight / 2;
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 8, y), {1.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorGreen)) << "the run goes on";
  // The match stops after the line number, because what follows is the driver's own wording and
  // differs between drivers.
  EXPECT_TRUE(capture.containsSubstring(
      "GL: shader 'Test/Broken' pass 0 (Main) does not compile: fragment shaders/broken.frag "
      "line 3: "));
  // Counts the log lines that name the shader. The count after one frame is compared with the
  // count after two, so it does not matter how many lines one report takes.
  const auto errors = [this] {
    std::size_t n = 0;
    for (const LogLine& l : capture.lines()) n += l.text.find("'Test/Broken'") != std::string::npos;
    return n;
  };
  const std::size_t once = errors();
  drawFrame("_again");
  EXPECT_EQ(errors(), once) << "a broken shader is reported once";
}

TEST_P(GlDirectTest, MeshesFollowTheirVersionsAndAreFreedWhenReleased) {
  makeCamera("Camera");
  auto mesh = std::make_unique<Mesh>("Square");
  // A unit square around x, its corners going bottom-left, bottom-right, top-right, top-left.
  const auto square = [](float x) {
    return std::vector<Vec3>{
        {x - 0.5f, -0.5f, 0}, {x + 0.5f, -0.5f, 0}, {x + 0.5f, 0.5f, 0}, {x - 0.5f, 0.5f, 0}};
  };
  ASSERT_TRUE(mesh->setVertices(square(-1.0f)));
  // Clockwise as the camera sees them, which makes them front faces; the other way round they
  // would be culled.
  const std::uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
  ASSERT_TRUE(mesh->setTriangles(triangles));
  SceneObject& o = scene().createObject("Shape");
  o.addComponent<MeshFilter>().mesh = Ref<Mesh>(*mesh);
  o.addComponent<MeshRenderer>().setSharedMaterial(Ref<Material>(unlit(kColorRed)));
  const int y = kScreenHeight / 2;
  drawFrame("_left");
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 8, y), kColorRed));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorBlack));
  // Taken once the square is on the device. The later checks compare with this count, as the
  // device may hold other meshes too.
  const std::size_t held = gl->meshCount();

  // The same mesh changes in place and keeps its triangles. The device has to notice the new
  // contents and replace its copy, not add a second one.
  ASSERT_TRUE(mesh->setVertices(square(1.0f)));
  ASSERT_TRUE(mesh->setColors(std::vector<Color>(4, kColorYellow)));
  drawFrame("_right");
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 8, y), kColorBlack));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorRed)) << "red times yellow";
  EXPECT_EQ(gl->meshCount(), held);

  // The object goes first and a frame passes before the mesh is released, so no renderer still
  // draws it. The frame drawn after that is the one in which the device must drop its copy.
  scene().destroy(o);
  frames(1);
  mesh.reset();
  drawFrame("_gone");
  EXPECT_EQ(gl->meshCount(), held - 1);
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorBlack));
}

TEST_P(GlDirectTest, RunsOfOneMaterialBindItsProgramOnceAndTheRecorderSeesTheSameFrame) {
  Camera& camera = makeCamera("Camera");
  Material& a = unlit(kColorRed);
  Material& b = lit(kColorGreen);
  // Materials alternate a, b, a, b, a, b, so drawing in creation order would need six program
  // binds where grouping needs two.
  for (int i = 0; i < 6; ++i) {
    makeDrawn("Cube" + std::to_string(i), PrimitiveType::Cube, i % 2 == 0 ? a : b,
              {static_cast<float>(i) - 2.5f, 0, 0}, Vec3(0.5f));
  }
  drawFrame();
  const GlFrameStats& stats = gl->lastFrameStats();
  EXPECT_EQ(stats.drawCalls, 6);
  EXPECT_EQ(stats.programBinds, 2) << "sorted by program, not drawn in creation order";
  EXPECT_LE(stats.textureBinds, 1) << "both draw with the white texture";
  const RecordedCameraFrame* recorded = render().recorder().frameOf(camera);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->drawCount(), 6u);
  // The first cube was made with `a`. Sorting is the device's own business and must not reach back
  // into the recorded frame.
  EXPECT_EQ(recorded->draws.front().material.get(), &a) << "the recorder keeps command order";
}

TEST_P(GlDirectTest, InterfaceQuadsShowColourTextureRegionFillAndClip) {
  auto texture = std::make_unique<Texture2D>(2, 2, "Corners");
  texture->setFilterMode(FilterMode::Point);
  // Blue everywhere but the top-right texel, so a wrong uv region shows up as blue.
  texture->fill(kColorBlue);
  texture->setPixel(1, 1, kColorWhite);
  texture->apply();
  CameraFrame frame = overlayFrame();
  DrawQuadCommand tinted = quadAt(Rect{{4, 4}, {20, 20}}, {1.0f, 0.0f, 0.0f, 0.5f});
  DrawQuadCommand region = quadAt(Rect{{24, 4}, {40, 20}}, kColorWhite);
  region.texture = Ref<Texture2D>(*texture);
  region.uv = Rect{{0.5f, 0.5f}, {1.0f, 1.0f}};  // the top-right texel alone
  DrawQuadCommand half = quadAt(Rect{{44, 4}, {60, 20}}, kColorGreen);
  // Half of 16 pixels: x from 44 to 52 is filled, and 52 to 60 stays empty.
  half.fill.amount = 0.5f;
  DrawQuadCommand clipped = quadAt(Rect{{4, 28}, {36, 44}}, kColorYellow);
  // The quad spans x from 4 to 36 and the clip keeps 4 to 20, so 12 is drawn and 28 is not.
  clipped.place.clipped = true;
  clipped.place.clip = Rect{{4, 28}, {20, 44}};
  DrawGlyphRunCommand text;
  // No atlas is set on this run, so it must add neither a quad nor a draw.
  text.text = "texte";
  text.place = tinted.place;
  frame.commands = {tinted, region, half, clipped, text};
  drawDirect({&frame}, "quads");
  EXPECT_TRUE(sameColor(pixel(12, 12), {0.5f, 0.0f, 0.0f, 1.0f})) << "blended over black";
  EXPECT_TRUE(sameColor(pixel(32, 12), kColorWhite));
  EXPECT_TRUE(sameColor(pixel(48, 12), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(56, 12), kColorBlack)) << "half filled, from the left";
  EXPECT_TRUE(sameColor(pixel(12, 36), kColorYellow));
  EXPECT_TRUE(sameColor(pixel(28, 36), kColorBlack)) << "outside the clip";
  EXPECT_EQ(gl->lastFrameStats().drawCalls, 1) << "plain colours join the picture's draw";
  EXPECT_EQ(gl->lastFrameStats().interfaceQuads, 4) << "a run without an atlas draws nothing";
}

TEST_P(GlDirectTest, RadialFillsSlicesAndGlyphsFromAnAtlasDrawInOneBatch) {
  // A 2 x 2 atlas: ink in the bottom-left texel only.
  auto atlas = std::make_unique<Texture2D>(2, 2, "Atlas");
  atlas->setFilterMode(FilterMode::Point);
  // Blank texels are white with zero alpha, so only alpha tells ink from no ink.
  atlas->fill({1.0f, 1.0f, 1.0f, 0.0f});
  atlas->setPixel(0, 0, kColorWhite);
  atlas->apply();
  CameraFrame frame = overlayFrame();
  DrawQuadCommand quarter = quadAt(Rect{{4, 4}, {36, 36}}, kColorGreen);
  // A quarter turn clockwise from the bottom covers the bottom-left quarter of the quad, around
  // its centre (20, 20). Hence (12, 8) is green while (28, 8) and (12, 30) stay black.
  quarter.fill = QuadFill{FillMethod::Radial360, 0, true, 0.25f};
  // Reaches x = 72, past the screen's 64; the samples keep to the visible part.
  DrawQuadCommand frameSlice = quadAt(Rect{{40, 4}, {72, 36}}, kColorYellow);
  frameSlice.texture = Ref<Texture2D>(*atlas);
  frameSlice.uv = Rect{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // Corners of a quarter of the quad show the inked texel's half of the picture.
  frameSlice.slice.border = Vec4(0.25f);
  // The border takes 0.25 * 32 = 8 pixels on each side and half the picture, so the bottom-left
  // corner, x 40 to 48 and y 4 to 12, shows the inked texel alone.
  frameSlice.slice.uvBorder = Vec4(0.5f);
  DrawGlyphRunCommand label;
  label.text = "x";
  label.place = quadAt(Rect{{4, 40}, {60, 60}}, kColorWhite).place;
  label.color = kColorRed;
  label.atlas = Ref<Texture2D>(*atlas);
  // Glyph rectangles count from the corner of the run's place, (4, 40): the three glyphs start at
  // x = 4, 14 and 24. The last field makes a glyph keep its own colour instead of the run's.
  label.glyphs = {GlyphQuad{Rect{{0, 0}, {8, 8}}, Rect{{0, 0}, {0.5f, 0.5f}}, kColorWhite, false},
                  GlyphQuad{Rect{{10, 0}, {18, 8}}, Rect{{0.5f, 0.5f}, {1, 1}}, kColorWhite, false},
                  GlyphQuad{Rect{{20, 0}, {28, 8}}, Rect{{0, 0}, {0.5f, 0.5f}}, kColorBlue, true}};
  label.glyphBounds = Rect{{0, 0}, {28, 8}};
  frame.commands = {quarter, frameSlice, label};
  drawDirect({&frame}, "fills_and_glyphs");
  EXPECT_TRUE(sameColor(pixel(12, 8), kColorGreen)) << "the quarter from the bottom, clockwise";
  EXPECT_TRUE(sameColor(pixel(28, 8), kColorBlack));
  EXPECT_TRUE(sameColor(pixel(12, 30), kColorBlack));
  EXPECT_TRUE(sameColor(pixel(42, 6), kColorYellow)) << "the slice's inked corner";
  EXPECT_TRUE(sameColor(pixel(56, 20), kColorBlack)) << "its centre shows no ink";
  EXPECT_TRUE(sameColor(pixel(8, 44), kColorRed)) << "inked glyph in the run's colour";
  EXPECT_TRUE(sameColor(pixel(18, 44), kColorBlack)) << "a glyph of blank texels";
  EXPECT_TRUE(sameColor(pixel(28, 44), kColorBlue)) << "a glyph's own colour";
  EXPECT_EQ(gl->lastFrameStats().interfaceDraws, 1);
  // One quad for the radial fill, nine for the sliced picture and three for the glyphs, the blank
  // one included.
  EXPECT_EQ(gl->lastFrameStats().interfaceQuads, 1 + 9 + 3);
}

TEST_P(GlDirectTest, LinesTakeTheirVertexColoursAndTheMaterialsBlending) {
  Material& m = makeMaterial(kShaderVertexColor);
  m.setInt("_SrcBlend", 5);
  m.setInt("_DstBlend", 10);
  // With blending by alpha, set just above, the lines leave no depth behind.
  m.setInt("_ZWrite", 0);
  CameraFrame frame;
  frame.worldToCamera = worldToCameraMatrix({0, 0, -5}, quatIdentity());
  frame.projection =
      perspective(60.0f, static_cast<float>(kScreenWidth) / kScreenHeight, 0.3f, 100.0f);
  frame.clearFlags = CameraClearFlags::SolidColor;
  frame.background = kColorBlue;
  frame.screenWidth = kScreenWidth;
  frame.screenHeight = kScreenHeight;
  DrawLinesCommand lines;
  lines.material = Ref<Material>(m);
  // Vertices are taken in pairs: a level green line with alpha 0.8, then an upright opaque red
  // one. Both run past the edges of the view.
  lines.vertices = {{{-10, 0.01f, 0}, {0, 1, 0, 0.8f}},
                    {{10, 0.01f, 0}, {0, 1, 0, 0.8f}},
                    {{0, -10, 0}, kColorRed},
                    {{0, 10, 0}, kColorRed}};
  frame.commands = {lines};
  drawDirect({&frame}, "lines");
  const int cx = kScreenWidth / 2;
  // The line lies within a tenth of a pixel of the border between rows 23 and 24, so either row
  // may hold it; the loop takes the one that is green.
  Color row = kColorBlack;
  for (int y = kScreenHeight / 2 - 1; y <= kScreenHeight / 2; ++y) {
    if (pixel(4, y).g > 0.5f) row = pixel(4, y);
  }
  EXPECT_TRUE(sameColor(row, {0.0f, 0.8f, 0.2f, 1.0f})) << "80 % green over blue";
  // The upright line at x = 0 falls between columns 31 and 32, so a hit in either counts.
  bool red = false;
  for (int x = cx - 1; x <= cx; ++x) red = red || sameColor(pixel(x, 4), kColorRed);
  EXPECT_TRUE(red);
}

// Each test above runs once per API, with Desktop or Es at the end of its name.
INSTANTIATE_TEST_SUITE_P(Apis, GlDirectTest, ::testing::Values(GlApi::Desktop, GlApi::Es), apiName);

// Gives the device limits smaller than the fixture's screen and than the texture and sphere its
// test draws, so that the fallbacks can be seen on any machine.
class GlLimitsTest : public GlFixture {
 protected:
  // Static, because it is called for the base class's argument, before this object is built.
  static GlDeviceOptions small() {
    GlDeviceOptions o;
    o.maxTextureSide = 4;
    o.maxMeshVertices = 30;
    o.maxScreenSide = 32;
    return o;
  }
  GlLimitsTest() : GlFixture(GlApi::Desktop, small()) {}
};

TEST_F(GlLimitsTest, WhatIsTooLargeIsLoggedOnceAndFallsBack) {
  // Logged while the fixture's constructor made the device, so it is there before any frame. Each
  // side is cut on its own: 64 and 48 both become 32, and the shape is not kept.
  EXPECT_TRUE(capture.contains(
      "GL: a 64x48 screen is larger than the device's framebuffers (32 a side): drawing into "
      "32x32"));
  EXPECT_EQ(gl->screenWidth(), 32);
  EXPECT_EQ(gl->screenHeight(), 32);

  makeCamera("Camera");
  auto big = std::make_unique<Texture2D>(8, 8, "Big");
  big->fill(kColorRed);
  big->apply();
  Material& m = unlit(kColorGreen);
  m.setTexture("_MainTex", Ref<Texture2D>(*big));
  makeDrawn("Picture", PrimitiveType::Quad, m, {-1, 0, 0}, {1, 1, 1});
  makeDrawn("Ball", PrimitiveType::Sphere, unlit(kColorRed), {1, 0, 0}, {1, 1, 1});
  drawFrame();
  // A second frame with the same oversized texture and mesh, so that the counts of one below mean
  // once in all, not once a frame.
  drawFrame("_again");
  EXPECT_EQ(screen.width, 32);
  EXPECT_EQ(capture.count("GL: texture 'Big' is 8x8, larger than the device takes (4 a side): it "
                          "is drawn white"),
            1u);
  EXPECT_EQ(capture.count("GL: mesh 'Sphere' has 325 vertices, more than the device takes (30): "
                          "it is not drawn"),
            1u);
  // The frames still see a 64 x 48 screen, squeezed into 32 x 32.
  EXPECT_TRUE(sameColor(pixel(12, 16), kColorGreen)) << "white texture, green tint";
  // The sphere would be centred near x = 40 of 64, which is 20 of 32 on the squeezed screen.
  EXPECT_TRUE(sameColor(pixel(20, 16), kColorBlack)) << "the sphere is not drawn";
  // The count is that of the last frame alone, so two frames still give one skipped draw.
  EXPECT_EQ(gl->lastFrameStats().skippedDraws, 1);
}

// Uses no fixture, so it runs even where no GL device can be made and the other tests skip.
TEST(GlFactoryTest, NoContextMeansNoDevice) {
  Log log;
  LogCapture capture(log);
  EXPECT_EQ(GlRenderDevice::create(log, nullptr), nullptr);
  EXPECT_TRUE(capture.contains("GL: no context given: no GL device"));
}

}  // namespace
}  // namespace platform::test
