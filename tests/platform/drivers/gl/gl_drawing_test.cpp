// Frames drawn by the GL device, checked by their pixels, on desktop GL and GLSL ES alike.
#include "platform/core/FileRead.h"
#include "platform/render/RenderCommandList.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

// Not black, and different in each channel, so a missed clear or swapped channels would show.
constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1.0f};

TEST_P(GlDeviceTest, ClearColourAndUnlitColourAtTheCentre) {
  makeCamera("Camera", {0, 0, -5}, kBackground);
  // Two units are about 17 pixels here, so the quad covers the centre and leaves the corners to
  // the clear colour.
  makeDrawn("Quad", PrimitiveType::Quad, unlit({0.2f, 0.6f, 0.4f, 1.0f}), kVec3Zero, {2, 2, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), {0.2f, 0.6f, 0.4f, 1.0f}));
  EXPECT_TRUE(sameColor(pixel(0, 0), kBackground));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth - 1, kScreenHeight - 1), kBackground));
}

TEST_P(GlDeviceTest, AShaderWithoutAProgramDrawsItsMainTextureAndColour) {
  makeCamera("Camera", {0, 0, -5}, kBackground);
  ShaderDesc desc;
  desc.name = "Test/NoProgram";
  // The shader has no source text, only a property and the name of its main colour. The device has
  // to draw it with a program of its own.
  desc.properties = {{"_Tint", kColorWhite}};
  desc.mainColor = "_Tint";
  owned.push_back(std::make_unique<Material>(render().shaders().add(desc)));
  // Without a name, setColor sets the property that mainColor names, here _Tint.
  owned.back()->setColor({0.8f, 0.4f, 0.2f, 1.0f});
  makeDrawn("Quad", PrimitiveType::Quad, *owned.back(), kVec3Zero, {2, 2, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), {0.8f, 0.4f, 0.2f, 1.0f}));
}

TEST_P(GlDeviceTest, CameraRectsDrawSideBySideInDepthOrder) {
  // The later camera (higher depth) draws over the right half only; the left camera's rect
  // leaves a strip that no camera covers, which stays black.
  Camera& right = makeCamera("Right", {0, 0, -5}, kColorBlue);
  // Made first but given the higher depth: depth, not the order of creation, decides which camera
  // draws later.
  right.setDepth(1);
  right.setRect(Rect{{0.5f, 0.0f}, {1.0f, 1.0f}});
  Camera& left = makeCamera("Left", {0, 0, -5}, kColorRed);
  // Rects are min and max corners as parts of the screen. This one covers x from 0 to 48 and Right
  // covers 32 to 64, so pixel 40 lies in both and shows which camera came last.
  left.setRect(Rect{{0.0f, 0.0f}, {0.75f, 1.0f}});
  Camera& bottom = makeCamera("Bottom", {0, 0, -5}, kColorGreen);
  bottom.setDepth(2);
  // Covers x from 0 to 16 and y from 0 to 12, so (4, 4) is inside it and (20, 4) is just outside.
  bottom.setRect(Rect{{0.0f, 0.0f}, {0.25f, 0.25f}});
  drawFrame();
  EXPECT_TRUE(sameColor(pixel(20, 30), kColorRed));
  EXPECT_TRUE(sameColor(pixel(40, 30), kColorBlue)) << "the deeper camera draws later";
  EXPECT_TRUE(sameColor(pixel(60, 30), kColorBlue));
  EXPECT_TRUE(sameColor(pixel(4, 4), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(20, 4), kColorRed));
  EXPECT_EQ(gl->lastFrameStats().cameras, 3);
}

TEST_P(GlDeviceTest, ClearFlagsSayWhatACameraClears) {
  struct Case {
    CameraClearFlags flags;
    Color expected;  // at the centre, where the first camera drew a quad
  };
  // No sky is set, so Skybox clears to the background colour as SolidColor does. Depth and Nothing
  // keep the first camera's colours.
  const Case cases[] = {
      {CameraClearFlags::SolidColor, kColorBlue},
      {CameraClearFlags::Skybox, kColorBlue},
      {CameraClearFlags::Depth, {0.2f, 0.6f, 0.4f, 1.0f}},
      {CameraClearFlags::Nothing, {0.2f, 0.6f, 0.4f, 1.0f}},
  };
  Camera& first = makeCamera("First", {0, 0, -5}, kBackground);
  // The two masks share no layer: the first camera sees the quad on layer 0, while the second
  // looks at layer 5, where nothing is. All the second one can change is what it clears.
  first.setCullingMask(1u << 0);
  makeDrawn("Quad", PrimitiveType::Quad, unlit({0.2f, 0.6f, 0.4f, 1.0f}), kVec3Zero, {2, 2, 1});
  Camera& second = makeCamera("Second", {0, 0, -5}, kColorBlue);
  second.setDepth(1);
  second.setCullingMask(1u << 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    second.setClearFlags(c.flags);
    // No suffix is given, so the cases share one PNG and the last case's picture remains.
    drawFrame();
    EXPECT_TRUE(sameColor(centre(), c.expected));
  }
}

TEST_P(GlDeviceTest, NearerSurfacesHideFartherOnesWhateverTheOrder) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near drawn first" : "far drawn first");
    // Starts the second round from a fresh scene, without the first round's camera and quads.
    open("lesson");
    makeCamera("Camera");
    Material& nearMaterial = unlit(kColorRed);
    Material& farMaterial = unlit(kColorBlue);
    // Only the order of creation differs between the branches; places, sizes and colours are the
    // same, so the picture has to be the same too.
    if (nearFirst) {
      makeDrawn("Near", PrimitiveType::Quad, nearMaterial, {0, 0, 0}, {1, 1, 1});
      makeDrawn("Far", PrimitiveType::Quad, farMaterial, {0, 0, 2}, {6, 6, 1});
    } else {
      makeDrawn("Far", PrimitiveType::Quad, farMaterial, {0, 0, 2}, {6, 6, 1});
      makeDrawn("Near", PrimitiveType::Quad, nearMaterial, {0, 0, 0}, {1, 1, 1});
    }
    drawFrame(nearFirst ? "_near" : "_far");
    EXPECT_TRUE(sameColor(centre(), kColorRed));
    // The near quad ends about 4 pixels from the centre and the far one about 18, so at 12 only
    // the far one shows.
    EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 12, kScreenHeight / 2), kColorBlue));
  }
}

TEST_P(GlDeviceTest, TransparentSurfacesBlendOverWhatIsBehindThem) {
  makeCamera("Camera", {0, 0, -5}, kColorBlue);
  // Made first, nearer, and still blended over the opaque quad behind it.
  makeDrawn("Glass", PrimitiveType::Quad, unlit({1.0f, 0.0f, 0.0f, 0.5f}), {0, 0, 0}, {2, 2, 1});
  // Spans x from -2 to 0, so its right edge runs down the middle of the screen: three pixels to
  // the left the glass has the wall behind it, three to the right the blue background.
  makeDrawn("Wall", PrimitiveType::Quad, unlit(kColorGreen), {-1, 0, 1}, {2, 4, 1});
  drawFrame();
  const float x = static_cast<float>(kScreenWidth) / 2.0f;
  // Half red plus half green, from the glass's alpha of 0.5.
  EXPECT_TRUE(sameColor(pixel(static_cast<int>(x) - 3, kScreenHeight / 2), {0.5f, 0.5f, 0.0f, 1}))
      << "over the wall";
  EXPECT_TRUE(sameColor(pixel(static_cast<int>(x) + 3, kScreenHeight / 2), {0.5f, 0.0f, 0.5f, 1}))
      << "over the background";
}

TEST_P(GlDeviceTest, BlendCullAndDepthWritesComeFromTheMaterial) {
  makeCamera("Camera", {0, 0, -5}, kColorBlack);
  // A quad turned away from the camera shows only without culling.
  Material& back = unlit(kColorRed);
  MeshRenderer& turned = makeDrawn("Turned", PrimitiveType::Quad, back, kVec3Zero, {2, 2, 1});
  // A half turn around y leaves the quad in place and shows the camera its back.
  turned.transform().setEulerAngles({0, 180, 0});
  drawFrame("_culled");
  EXPECT_TRUE(sameColor(centre(), kColorBlack)) << "back faces are culled by default";
  // Zero turns culling off. The material has been drawn already, so this also shows that a changed
  // value counts from the next frame.
  back.setInt("_Cull", 0);
  drawFrame("_both");
  EXPECT_TRUE(sameColor(centre(), kColorRed));

  // Additive blending: one plus one.
  back.setInt("_SrcBlend", 1);
  back.setInt("_DstBlend", 1);
  makeDrawn("Under", PrimitiveType::Quad, unlit({0.0f, 0.0f, 0.5f, 1.0f}), {0, 0, 1}, {4, 4, 1});
  drawFrame("_added");
  // Red added to half blue. The sum needs the farther quad drawn first: drawn second, it would be
  // hidden by the red one's depth or would cover the red.
  EXPECT_TRUE(sameColor(centre(), {1.0f, 0.0f, 0.5f, 1.0f}));
}

TEST_P(GlDeviceTest, DepthWritesOffLetLaterSurfacesThrough) {
  makeCamera("Camera", {0, 0, -5}, kColorBlack);
  Material& nearMaterial = unlit(kColorRed);
  // With depth writes on, the near quad would keep the far one out and the centre would be red.
  nearMaterial.setInt("_ZWrite", 0);
  // Both opaque: the near one draws first (its program sorts first), the far one after it.
  makeDrawn("Near", PrimitiveType::Quad, nearMaterial, {0, 0, 0}, {2, 2, 1});
  // Another shader, so the two quads have different programs, and the device's sorting by program
  // puts this one second. The test sets no vertex colours, and the shader then draws white.
  Material& farMaterial = makeMaterial(kShaderVertexColor);
  makeDrawn("Far", PrimitiveType::Quad, farMaterial, {0, 0, 1}, {4, 4, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), kColorWhite)) << "nothing kept the far quad out";
}

TEST_P(GlDeviceTest, LitSphereIsBrighterOnTheSideFacingTheLight) {
  render().setAmbientLight({0.1f, 0.1f, 0.1f, 1.0f});
  // At three units' distance the ball's radius is about 14 pixels, so samples 10 pixels from the
  // centre are on the ball and well to each side.
  makeCamera("Camera", {0, 0, -3});
  makeDrawn("Ball", PrimitiveType::Sphere, lit(kColorWhite), kVec3Zero, {2, 2, 2});
  // Shining towards +x: the left of the picture faces it.
  makeLight("Sun", LightKind::Directional, kVec3Zero, {0, 90, 0});
  drawFrame();
  const Color lightSide = pixel(kScreenWidth / 2 - 10, kScreenHeight / 2);
  const Color darkSide = pixel(kScreenWidth / 2 + 10, kScreenHeight / 2);
  // The sum of three channels, at most 3, so this asks for more than half of full white.
  EXPECT_GT(brightness(lightSide), 1.5f);
  EXPECT_TRUE(sameColor(darkSide, {0.1f, 0.1f, 0.1f, 1.0f})) << "only the ambient light";
}

TEST_P(GlDeviceTest, TheLitTintFadesAModelOverWhatIsBehindIt) {
  // Full white ambient light shows the base colour unchanged, so any difference comes from the
  // tint.
  render().setAmbientLight({1.0f, 1.0f, 1.0f, 1.0f});
  makeCamera("Camera", {0, 0, -5}, kColorBlue);
  Material& glass = lit(kColorWhite);
  glass.setInt("_SrcBlend", 5);   // source alpha
  glass.setInt("_DstBlend", 10);  // one minus source alpha
  glass.setInt("_ZWrite", 0);
  makeDrawn("Lung", PrimitiveType::Quad, glass, kVec3Zero, {4, 4, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), kColorWhite)) << "untinted: the base colour";
  // _Color is a second colour beside _BaseColor. Its alpha feeds the blend set above: half white
  // plus half blue gives (0.5, 0.5, 1).
  glass.setColor("_Color", {1.0f, 1.0f, 1.0f, 0.5f});
  drawFrame("faded");
  EXPECT_TRUE(sameColor(centre(), {0.5f, 0.5f, 1.0f, 1.0f}, 0.03f)) << "half over the blue";
}

TEST_P(GlDeviceTest, SeveralLightsOfEachKindAddUp) {
  render().setAmbientLight(kColorBlack);
  makeCamera("Camera", {0, 0, -5});
  makeDrawn("Wall", PrimitiveType::Quad, lit(kColorWhite), kVec3Zero, {8, 8, 1});
  // A red point light near the left, a green spot on the right; nothing reaches the middle.
  Light& point = makeLight("Point", LightKind::Point, {-1.5f, 0, -0.5f}, kVec3Zero, kColorRed);
  // The light is 0.5 in front of the wall, so a range of 1.2 reaches sqrt(1.44 - 0.25), about 1.1
  // units, along it: from x = -2.6 to -0.4, short of the middle.
  point.setRange(1.2f);
  Light& spot = makeLight("Spot", LightKind::Spot, {1.5f, 0, -1}, kVec3Zero, kColorGreen);
  // The angle is that of the whole cone. One unit from the wall, 30 degrees to each side light a
  // circle of radius 0.58, x from 0.9 to 2.1. The sample 10 pixels right, x = 1.2, is inside; the
  // one 12 pixels higher is not.
  spot.setSpotAngle(60);
  spot.setRange(5);
  drawFrame();
  const int y = kScreenHeight / 2;
  const Color left = pixel(kScreenWidth / 2 - 10, y);
  const Color right = pixel(kScreenWidth / 2 + 10, y);
  EXPECT_GT(left.r, 0.3f);
  EXPECT_LT(left.g, 0.05f);
  EXPECT_GT(right.g, 0.3f);
  EXPECT_LT(right.r, 0.05f);
  EXPECT_TRUE(sameColor(centre(), kColorBlack));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 10, y + 12), kColorBlack)) << "outside the cone";

  // The scene and its other light stay as they are, so only the spot's part may vanish in the next
  // frame.
  spot.setEnabled(false);
  drawFrame("_spot_off");
  EXPECT_LT(pixel(kScreenWidth / 2 + 10, y).g, 0.05f) << "a light switched off no longer shines";
}

TEST_P(GlDeviceTest, EmissionGlowsWithoutLight) {
  render().setAmbientLight(kColorBlack);
  makeCamera("Camera");
  Material& glow = lit(kColorWhite);
  // The colour alone must do nothing; the keyword set further down switches the glow on.
  glow.setColor("_EmissionColor", {1.0f, 0.5f, 0.0f, 1.0f});
  makeDrawn("Plain", PrimitiveType::Quad, lit(kColorWhite), {-1, 0, 0}, {1, 1, 1});
  makeDrawn("Lamp", PrimitiveType::Quad, glow, {1, 0, 0}, {1, 1, 1});
  drawFrame("_off");
  const int y = kScreenHeight / 2;
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorBlack)) << "no _EMISSION, no glow";
  // Switched on after the material was drawn without it, so the device must follow a keyword that
  // changes between frames.
  glow.enableKeyword("_EMISSION");
  drawFrame("_on");
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), {1.0f, 0.5f, 0.0f, 1.0f}));
  // The plain quad uses the same shader without the keyword, so one material's keyword must not
  // leak into another's draw.
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 8, y), kColorBlack));
}

// A 2 x 2 picture: red, green (bottom row), blue, white (top row).
std::unique_ptr<Texture2D> quadrants() {
  auto t = std::make_unique<Texture2D>(2, 2, "Quadrants");
  t->setPixel(0, 0, kColorRed);
  t->setPixel(1, 0, kColorGreen);
  t->setPixel(0, 1, kColorBlue);
  t->setPixel(1, 1, kColorWhite);
  // Point filtering keeps the four colours apart; blended texels would match none of them.
  t->setFilterMode(FilterMode::Point);
  t->apply();
  return t;
}

TEST_P(GlDeviceTest, TexturesShowTheirTexelsWithOffsetAndScale) {
  makeCamera("Camera");
  auto texture = quadrants();
  Material& m = makeMaterial(kShaderLit);
  m.setTexture("_BaseMap", Ref<Texture2D>(*texture));
  render().setAmbientLight(kColorWhite);  // the base map as it is
  // The quad fills 32 x 32 pixels around the centre.
  const float side = 2.0f * 5.0f * std::tan(glm::radians(30.0f)) * 32.0f / kScreenHeight;
  makeDrawn("Picture", PrimitiveType::Quad, m, kVec3Zero, {side, side, 1});
  const int cx = kScreenWidth / 2;
  const int cy = kScreenHeight / 2;
  drawFrame();
  EXPECT_TRUE(sameColor(pixel(cx - 8, cy - 8), kColorRed));
  EXPECT_TRUE(sameColor(pixel(cx + 8, cy - 8), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(cx - 8, cy + 8), kColorBlue));
  EXPECT_TRUE(sameColor(pixel(cx + 8, cy + 8), kColorWhite));

  // Half the picture across the quad, moved to its right column: green below, white above.
  m.setTextureScale("_BaseMap", {0.5f, 1.0f});
  m.setTextureOffset("_BaseMap", {0.5f, 0.0f});
  drawFrame("_offset");
  EXPECT_TRUE(sameColor(pixel(cx - 8, cy - 8), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(cx + 8, cy - 8), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(cx - 8, cy + 8), kColorWhite));

  // New pixels reach the device once applied.
  texture->fill(kColorRed);
  texture->apply();
  drawFrame("_refilled");
  EXPECT_TRUE(sameColor(pixel(cx - 8, cy + 8), kColorRed));
}

TEST_P(GlDeviceTest, InstancedDrawsPlaceEveryInstance) {
  makeCamera("Camera");
  Material& m = unlit(kColorYellow);
  m.setEnableInstancing(true);
  std::vector<Mat4> matrices;
  // One matrix per instance, two units apart, so that there is a gap between the unit cubes.
  for (float x : {-2.0f, 0.0f, 2.0f}) matrices.push_back(trs({x, 0, 0}, quatIdentity(), kVec3One));
  SceneObject& driver = scene().createObject("Driver");
  (void)driver;
  const Ref<Mesh> cube = render().primitive(PrimitiveType::Cube);
  // Hands the draw over for the coming frame; drawFrame then renders it. No object with a renderer
  // is involved.
  ASSERT_TRUE(engine.service<Graphics>()->drawMeshInstanced(cube, 0, Ref<Material>(m), matrices));
  drawFrame();
  // Measured at the cubes' far side, 5.5 units away: about 7.6 pixels a unit. For x = 2 that gives
  // 15 pixels from the centre, still inside the cube's near face, which spans about 14 to 23.
  const float pixelsPerUnit = kScreenHeight / (2.0f * 5.5f * std::tan(glm::radians(30.0f)));
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    const int px = kScreenWidth / 2 + static_cast<int>(std::lround(x * pixelsPerUnit));
    EXPECT_TRUE(sameColor(pixel(px, kScreenHeight / 2), kColorYellow)) << x;
  }
  // Seven pixels from the centre: the middle cube ends before 5 and the next one begins after 11.
  EXPECT_TRUE(sameColor(
      pixel(kScreenWidth / 2 + static_cast<int>(pixelsPerUnit), kScreenHeight / 2), kColorBlack))
      << "between instances";
  // One call has to carry all three cubes; three separate draws would give the same picture.
  EXPECT_EQ(gl->lastFrameStats().instancedDraws, 1);
  EXPECT_EQ(gl->lastFrameStats().instances, 3);
}

TEST_P(GlDeviceTest, ParticlesFaceTheCamera) {
  makeCamera("Camera");
  Material& m = makeMaterial(kShaderParticle);
  // Half-transparent white over the black background gives the 0.5 grey expected below.
  m.setColor("_Color", {1.0f, 1.0f, 1.0f, 0.5f});
  // Edge-on to the camera as a mesh, yet drawn as a full square.
  MeshRenderer& p = makeDrawn("Particle", PrimitiveType::Quad, m, kVec3Zero, {2, 2, 1});
  // Drawn as a plain mesh, the turned quad would be a line with no width, so any grey square shows
  // that the shader turns it to the camera.
  p.transform().setEulerAngles({0, 90, 0});
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), {0.5f, 0.5f, 0.5f, 1.0f}));
  // Away from both axes but within the quad's half size of about 8 pixels, so a mere streak
  // through the centre would not pass.
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 5, kScreenHeight / 2 + 5), {0.5f, 0.5f, 0.5f, 1}));
}

TEST_P(GlDeviceTest, CommandListsRunInPlaceWithTheirGlobalsAndLines) {
  Camera& camera = makeCamera("Camera");
  // A shape pass that reads its colour from a global value, as the custom lights' shapes do.
  ShaderDesc desc;
  desc.name = "Test/GlobalColour";
  desc.program.vertexFile = "global.vert";
  desc.program.vertex =
      "layout(location = 0) in vec3 a_position;\nuniform mat4 u_objectToWorld;\n"
      "uniform mat4 u_worldToClip;\nvoid main() {\n"
      "  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));\n}\n";
  desc.program.fragmentFile = "global.frag";
  // _ShapeColor is not among the shader's properties, so its value can come only from the globals
  // a command list sets.
  desc.program.fragment =
      "uniform vec4 _ShapeColor;\nlayout(location = 0) out vec4 o_color;\n"
      "void main() {\n  o_color = vec4(_ShapeColor.rgb, 1.0);\n}\n";
  Shader& shapes = render().shaders().add(desc);
  owned.push_back(std::make_unique<Material>(shapes));
  Material& shape = *owned.back();
  Material& lines = makeMaterial(kShaderVertexColor);

  // After deferred lighting the list's draws add to the lit image: a flat quad needs culling
  // off there, as back faces are all a light's volume shows.
  Material& added = unlit({0.0f, 0.0f, 0.25f, 1.0f});
  added.setInt("_Cull", 0);
  // The camera refers to these local lists, so they have to live until drawFrame has run.
  RenderCommandList deferred("Deferred");
  // Eight units is wider than the 7.7 the camera sees at this distance, so the quad reaches even
  // the corner sampled below.
  deferred.drawMesh(render().primitive(PrimitiveType::Quad),
                    trs(kVec3Zero, quatIdentity(), Vec3(8)), Ref<Material>(added));
  RenderCommandList before("Shapes");
  // Commands run in the order they were added, and each draw takes the value set last before it:
  // red for the left quad, green for the right one. If globals were applied all at once, both
  // would be green.
  before.setGlobalColor("_ShapeColor", kColorRed);
  before.drawMesh(render().primitive(PrimitiveType::Quad),
                  trs({-1, 0, 0}, quatIdentity(), kVec3One), Ref<Material>(shape));
  before.setGlobalColor("_ShapeColor", kColorGreen);
  before.drawMesh(render().primitive(PrimitiveType::Quad), trs({1, 0, 0}, quatIdentity(), kVec3One),
                  Ref<Material>(shape));
  camera.addCommandList(RenderStage::AfterDeferredLighting, Ref<RenderCommandList>(deferred));
  camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref<RenderCommandList>(before));
  Graphics& graphics = *engine.service<Graphics>();
  (void)graphics;
  (void)lines;
  drawFrame();
  const int y = kScreenHeight / 2;
  // Pure red, without the 0.25 of blue added earlier: the shapes come at a later stage and replace
  // what is there.
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 8, y), kColorRed));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 8, y), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(2, 2), {0.0f, 0.0f, 0.25f, 1.0f}))
      << "the list after deferred lighting added its quad to the black background";
  // The recorder saw every draw, the deferred list's included.
  const RecordedCameraFrame* recorded = render().recorder().frameOf(camera);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->drawCount(), 3u);
  // One draw from the first list and two from the second. Only the one after deferred lighting
  // also counts as a light draw.
  EXPECT_EQ(gl->lastFrameStats().drawCalls, 3);
  EXPECT_EQ(gl->lastFrameStats().lightDraws, 1);
}

// Reads a shader from the content directory the build names. A file that cannot be read fails the
// test with its name but does not end it, since ASSERT cannot be used in a function that returns a
// value.
std::string contentShader(const std::string& file) {
  std::string text;
  EXPECT_TRUE(readRegularFile(std::string(KITAB_TEST_CONTENT_DIR) + "/shaders/" + file, text))
      << file;
  return text;
}

TEST_P(GlDeviceTest, TheShippedLightShaderBuildsAndDrawsItsShapes) {
  ShaderDesc desc;
  desc.name = "Custom/DeferredLight";
  // Names and programs are matched by position: pass 0 is Light and pass 1 is Shape, so the loop
  // must push the fragment files in this order. Both share one vertex shader.
  desc.passes = {"Light", "Shape"};
  for (const char* fragment : {"custom_light.frag", "custom_light_shape.frag"}) {
    ShaderProgram p;
    p.vertexFile = "shaders/custom_light.vert";
    p.vertex = contentShader("custom_light.vert");
    p.fragmentFile = std::string("shaders/") + fragment;
    p.fragment = contentShader(fragment);
    desc.passPrograms.push_back(p);
  }
  owned.push_back(std::make_unique<Material>(render().shaders().add(desc)));
  Camera& camera = makeCamera("Camera");
  RenderCommandList shapes("Draw light shapes");
  // The shape's colour comes from this global; nothing sets it on the material.
  shapes.setGlobalColor("_CustomLightColor", kColorYellow);
  // The last two arguments choose submesh 0 and pass 1, the Shape pass.
  shapes.drawMesh(render().primitive(PrimitiveType::Sphere),
                  trs(kVec3Zero, quatIdentity(), Vec3(2)), Ref<Material>(*owned.back()), 0, 1);
  camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref<RenderCommandList>(shapes));
  drawFrame();
  EXPECT_TRUE(sameColor(centre(), kColorYellow));
  // A pass that fails to build logs a line starting this way, as the broken shader test shows.
  EXPECT_FALSE(capture.containsSubstring("GL: shader")) << "both passes build";
}

// Runs this file's tests on both APIs, so their shaders have to build as desktop GLSL and as GLSL
// ES.
INSTANTIATE_TEST_SUITE_P(Apis, GlDeviceTest, ::testing::Values(GlApi::Desktop, GlApi::Es), apiName);

}  // namespace
}  // namespace platform::test
