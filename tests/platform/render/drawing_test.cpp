/*
 * Checks what reaches the render device when the engine steps: which objects and cameras draw, in
 * what order, and with which matrices, command lists, instances and lines. Small components act
 * from the drawing hooks, writing to a journal, drawing lines or filling lists, and the tests then
 * read the frame recorded for each camera. Work is set up or submitted first, engine.step() draws
 * it, and only then does frameOf() show it. Instanced draws last for one step, while attached
 * command lists stay until they are removed.
 */
#include <string>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

using Journal = std::vector<std::string>;

// Writes "<object> will <camera>" and "<object> post <camera>" as the hooks arrive.
class Probe final : public Component {
 public:
  explicit Probe(Journal* journal) : journal_(journal) {}
  void onWillRenderObject(Camera& camera) override {
    journal_->push_back(sceneObject().name() + " will " + camera.sceneObject().name());
  }
  void onPostRender(Camera& camera) override {
    journal_->push_back(sceneObject().name() + " post " + camera.sceneObject().name());
  }

 private:
  // Not owned: the journal belongs to the test fixture, and several probes may append to the same
  // one, which is what makes the order between objects and cameras visible.
  Journal* journal_;
};

// Draws a fan of lines in the object's xy plane once a camera has drawn.
class LineFan final : public Component {
 public:
  LineFan(Ref<Material> material, int lines) : material_(std::move(material)), lines_(lines) {}
  void onPostRender(Camera&) override {
    // Lines are accepted only while a camera's finished-drawing hook runs, so the drawing has to
    // happen here and is repeated for each camera.
    ImmediateLines& gl = service<Graphics>()->lines();
    gl.setPass(material_, 0);
    // The push and pop bracket the object's matrix so that it does not carry over into lines drawn
    // afterwards; the vertices below can then be given in object space.
    gl.pushMatrix();
    gl.multMatrix(transform().localToWorldMatrix());
    gl.begin();
    for (int i = 0; i < lines_; ++i) {
      // The casts avoid integer division, which would give 0 for each line. The fraction stays
      // below 1, so the last line does not fall on the first: four lines use 0, 0.25, 0.5 and 0.75
      // of a turn. With no lines the loop is skipped and nothing is divided by zero.
      const float a = static_cast<float>(i) / static_cast<float>(lines_);
      gl.color(Color{a, 1 - a, 0, 0.8f});
      gl.vertex(kVec3Zero);
      gl.vertex(Vec3(std::cos(a * 6.2831853f) * 3, std::sin(a * 6.2831853f) * 3, 0));
    }
    gl.end();
    gl.popMatrix();
  }

 private:
  Ref<Material> material_;
  int lines_;
};

// Fills and attaches one list per stage for every camera that is about to draw it.
class ListFiller final : public Component {
 public:
  explicit ListFiller(Ref<Mesh> mesh, Ref<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}
  void onWillRenderObject(Camera& camera) override {
    // The hook comes again for each camera and frame, and commands add up in a list. Without
    // clearing, a second step would run two lighting draws instead of one.
    lighting_.clear();
    // Set before the draw because a draw sees the global values in effect at its place in the
    // list.
    lighting_.setGlobalVector("_CustomLightParams", Vec4(1, 0.5f, 0.01f, 0));
    lighting_.drawMesh(mesh_, Mat4(1.0f), material_, 0, 0);
    shapes_.clear();
    shapes_.drawMesh(mesh_, Mat4(2.0f), material_, 0, 1);
    // Attached in the opposite order to the stages on purpose useful to the test: the order in the
    // frame must come from the stage, not from the attaching. Repeating this each frame is
    // harmless, since a stage holds a list once.
    camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref(shapes_));
    camera.addCommandList(RenderStage::AfterDeferredLighting, Ref(lighting_));
  }

 private:
  Ref<Mesh> mesh_;
  Ref<Material> material_;
  // The lists live as long as this component; the camera is only handed references to them.
  RenderCommandList lighting_{"Deferred custom lights"};
  RenderCommandList shapes_{"Draw light shapes"};
};

class DrawingTest : public RenderTest {
 protected:
  Material material{litShader()};
  Journal journal;
};

TEST_F(DrawingTest, AboutToDrawOnlyForObjectsTheCameraSees) {
  struct Case {
    const char* name;
    bool active;
    bool rendererEnabled;
    int layer;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"seen", true, true, 0, true},
      {"inactive", false, true, 0, false},
      {"renderer disabled", true, false, 0, false},
      {"layer not selected", true, true, 9, false},
      {"layer selected", true, true, 3, true},
  };
  Camera& camera = makeCamera("cam");
  // Selects each layer except 9, so the object on layer 3 is drawn and the one on layer 9 is not.
  camera.setCullingMask(~(1u << 9));
  for (const Case& c : cases) {
    MeshRenderer& r = makeDrawn(c.name, material, c.layer);
    r.sceneObject().addComponent<Probe>(&journal);
    r.setEnabled(c.rendererEnabled);
    r.sceneObject().setActive(c.active);
  }
  engine.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string(c.name) + " will cam";
    // An exact count also catches a hook that arrives twice for one camera.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), line), c.seen ? 1 : 0);
  }
  // Two draws: "seen" and "layer selected".
  EXPECT_EQ(frameOf(camera).drawCount(), 2u);
}

TEST_F(DrawingTest, CamerasDrawByDepthThenCreationOrder) {
  Camera& late = makeCamera("late");
  // Created first but given a higher depth than the others, so it must draw last. "first" and
  // "second" share the default depth and fall back to creation order.
  late.setDepth(1.0f);
  makeCamera("first");
  makeCamera("second");
  Camera& off = makeCamera("off");
  off.setEnabled(false);
  MeshRenderer& r = makeDrawn("thing", material);
  r.sceneObject().addComponent<Probe>(&journal);
  engine.step();
  // Each camera finishes both hooks before the next one starts; a renderer does not get its "will"
  // calls for several cameras in a row.
  EXPECT_EQ(journal, (Journal{"thing will first", "thing post first", "thing will second",
                              "thing post second", "thing will late", "thing post late"}));
  ASSERT_EQ(device().frames().size(), 3u);
  EXPECT_EQ(device().frames()[2].cameraName, "late");
  EXPECT_EQ(device().frameOf(off), nullptr);
}

// Keeps what each camera frame said besides its commands.
class FrameSpy final : public RenderDevice {
 public:
  explicit FrameSpy(std::vector<CameraFrame>* frames) : frames_(frames) {}
  void drawCamera(const CameraFrame& frame) override {
    // Copies the values out, so that they can be checked after the call has returned. The commands
    // are left behind.
    CameraFrame kept;
    kept.cameraName = frame.cameraName;
    kept.clearFlags = frame.clearFlags;
    kept.background = frame.background;
    kept.viewport = frame.viewport;
    kept.screenWidth = frame.screenWidth;
    kept.screenHeight = frame.screenHeight;
    kept.ambientLight = frame.ambientLight;
    frames_->push_back(kept);
  }

 private:
  std::vector<CameraFrame>* frames_;
};

TEST_F(DrawingTest, FramesSayWhatTheCameraClearsWhereItDrawsAndTheAmbientLight) {
  std::vector<CameraFrame> seen;
  // The render system takes ownership of the spy, so the results go to a vector that the test
  // keeps and that must outlive the drawing.
  render().setOutput(std::make_unique<FrameSpy>(&seen));
  engine.application().setScreenSize(320, 200);
  render().setAmbientLight({0.1f, 0.2f, 0.3f, 1.0f});
  Camera& camera = makeCamera("cam");
  camera.setClearFlags(CameraClearFlags::Depth);
  camera.setBackgroundColor(kColorRed);
  camera.setRect(Rect{{0.0f, 0.5f}, {0.5f, 1.0f}});
  frames(1);
  ASSERT_EQ(seen.size(), 1u);
  const CameraFrame& f = seen.front();
  EXPECT_EQ(f.clearFlags, CameraClearFlags::Depth);
  EXPECT_EQ(f.background, kColorRed);
  EXPECT_EQ(f.viewport, (Rect{{0.0f, 0.5f}, {0.5f, 1.0f}}));
  EXPECT_EQ(f.screenWidth, 320);
  EXPECT_EQ(f.screenHeight, 200);
  EXPECT_EQ(f.ambientLight, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

TEST_F(DrawingTest, RendererDrawsCarryMeshMaterialAndMatrix) {
  Camera& camera = makeCamera("cam");
  MeshRenderer& r = makeDrawn("box", material);
  r.transform().setPosition({1, 2, 3});
  engine.step();
  const RecordedCameraFrame& frame = frameOf(camera);
  ASSERT_EQ(frame.drawCount(), 1u);
  const RecordedDraw& draw = frame.draws[0];
  EXPECT_EQ(draw.mesh, render().primitive(PrimitiveType::Cube));
  EXPECT_EQ(draw.material.get(), &material);
  EXPECT_EQ(draw.pass, 0);
  EXPECT_EQ(draw.matrix, r.transform().localToWorldMatrix());
  // An empty list name marks a draw made by a renderer itself and not by a command list.
  EXPECT_TRUE(draw.list.empty());
}

TEST_F(DrawingTest, CommandListsRunAtTheirStagesInOrder) {
  Camera& camera = makeCamera("cam");
  MeshRenderer& r = makeDrawn("lights", material);
  r.sceneObject().addComponent<ListFiller>(render().primitive(PrimitiveType::Sphere),
                                           Ref(material));
  engine.step();
  engine.step();  // a second build refills the same lists
  const RecordedCameraFrame& frame = frameOf(camera);
  EXPECT_EQ(frame.commandLists,
            (std::vector<std::string>{"Deferred custom lights", "Draw light shapes"}));
  // Still two after two frames, although the component attached its lists each time.
  EXPECT_EQ(camera.commandListCount(), 2);
  const auto lighting = frame.drawsFrom("Deferred custom lights");
  ASSERT_EQ(lighting.size(), 1u);
  EXPECT_EQ(lighting[0]->globals.at("_CustomLightParams"), Vec4(1, 0.5f, 0.01f, 0));
  const auto shapes = frame.drawsFrom("Draw light shapes");
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->pass, 1);
  // The renderer's own draw comes first, before either stage.
  EXPECT_EQ(frame.commands.front(), RenderCommandKind::DrawMesh);
  EXPECT_TRUE(frame.draws.front().list.empty());
}

TEST_F(DrawingTest, DetachedListsNoLongerRun) {
  Camera& camera = makeCamera("cam");
  RenderCommandList list("extra");
  list.drawMesh(render().primitive(PrimitiveType::Quad), Mat4(1.0f), Ref(material));
  camera.addCommandList(RenderStage::AfterDeferredLighting, Ref(list));
  engine.step();
  EXPECT_EQ(frameOf(camera).commandLists, std::vector<std::string>{"extra"});
  camera.removeCommandList(RenderStage::AfterDeferredLighting, Ref(list));
  engine.step();
  EXPECT_TRUE(frameOf(camera).commandLists.empty());
  // The scene has no renderers, so the list was the only source of draws and the count falls to
  // zero.
  EXPECT_EQ(frameOf(camera).drawCount(), 0u);
}

class InstancedTest : public DrawingTest {
 protected:
  // Instanced draws are refused for a material that does not allow them, so the shared material is
  // switched over before each test.
  InstancedTest() { material.setEnableInstancing(true); }
  Ref<Mesh> mesh() { return render().primitive(PrimitiveType::Sphere); }
  // More than the 1023 instances one draw may hold, so tests can pass a part that fits or the
  // whole to go over the limit.
  std::vector<Mat4> matrices = std::vector<Mat4>(1500, Mat4(1.0f));
};

TEST_F(InstancedTest, DrawsReachCamerasSelectingTheirLayerForOneFrame) {
  Camera& all = makeCamera("all");
  Camera& noAtoms = makeCamera("noAtoms");
  noAtoms.setCullingMask(~(1u << 9));
  MaterialPropertyBlock block;
  // The 9 at the end of the options is the layer, which the second camera's mask leaves out. The
  // draw is queued here and reaches the cameras at the next step.
  EXPECT_TRUE(graphics().drawMeshInstanced(mesh(), 0, Ref(material), std::span(matrices).first(40),
                                           {&block, ShadowCasting::Off, false, 9}));
  engine.step();
  EXPECT_EQ(frameOf(all).instanceCount(), 40);
  EXPECT_EQ(frameOf(all).draws.at(0).layer, 9);
  EXPECT_EQ(frameOf(noAtoms).instanceCount(), 0);
  engine.step();
  EXPECT_EQ(frameOf(all).instancedDrawCount(), 0) << "submitted for one frame only";
}

// Command storage is refilled from frame to frame: a later, smaller frame must not show
// the earlier frame's draws, instances or property values.
TEST_F(InstancedTest, ALaterFrameShowsOnlyItsOwnDraws) {
  Camera& camera = makeCamera("cam");
  MaterialPropertyBlock tinted;
  tinted.setFloat("_Glow", 2.0f);
  std::vector<Mat4> moved(5, trs({1, 2, 3}, quatIdentity(), kVec3One));
  // Fills the storage with far more than the next frame needs: three draws of 100 instances, each
  // with a property value.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(graphics().drawMeshInstanced(mesh(), 0, Ref(material),
                                             std::span(matrices).first(100), {&tinted}));
  }
  engine.step();
  EXPECT_EQ(frameOf(camera).instancedDrawCount(), 3);
  EXPECT_EQ(frameOf(camera).instanceCount(), 300);
  EXPECT_TRUE(graphics().pendingInstanced().empty());

  // Smaller in each respect, and without a property block, so a leftover instance or "_Glow" value
  // would show.
  EXPECT_TRUE(graphics().drawMeshInstanced(mesh(), 0, Ref(material), std::span(moved).first(2)));
  ASSERT_EQ(graphics().pendingInstanced().size(), 1u);
  EXPECT_EQ(graphics().pendingInstanced()[0].matrices.size(), 2u);
  EXPECT_TRUE(graphics().pendingInstanced()[0].properties.isEmpty());
  engine.step();
  EXPECT_EQ(frameOf(camera).instancedDrawCount(), 1);
  EXPECT_EQ(frameOf(camera).instanceCount(), 2);
  // The earlier matrices were identity, so the moved one proves that this frame's data was
  // written.
  EXPECT_EQ(frameOf(camera).draws.at(0).matrix, moved[0]);
}

TEST_F(InstancedTest, LimitAndBadDrawsAreRefused) {
  Camera& camera = makeCamera("cam");
  struct Case {
    const char* name;
    int count;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"none", 0, true},           {"at limit", 1023, true},
      {"over limit", 1024, false}, {"more than given", 1501, false},
      {"negative", -1, false},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the log holds one error for a refused draw and nothing for an
    // accepted one.
    capture.clear();
    // The count is passed apart from the matrices, so it can be negative or exceed the 1500 given;
    // both are refused without drawing a part.
    const bool ok = graphics().drawMeshInstanced(mesh(), 0, Ref(material), matrices, c.count);
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(capture.lines().size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    }
    accepted += ok ? 1 : 0;
  }
  EXPECT_FALSE(graphics().drawMeshInstanced(mesh(), 0, Ref(material), matrices))
      << "all 1500 at once";
  EXPECT_TRUE(capture.containsSubstring("1500 instances exceed the limit of 1023"));
  // Three instances are well within the limit; it is the 1 in place of 0 as second argument that
  // gets this refused.
  EXPECT_FALSE(
      graphics().drawMeshInstanced(mesh(), 1, Ref(material), std::span(matrices).first(3)));
  // Uses the same shader as the accepted material, so the refusal comes from the material's own
  // instancing setting.
  Material plain(litShader());
  EXPECT_FALSE(graphics().drawMeshInstanced(mesh(), 0, Ref(plain), std::span(matrices).first(3)));
  EXPECT_TRUE(capture.containsSubstring("does not allow instancing"));
  engine.step();
  // Two draws were accepted, with 0 and 1023 instances. The empty one still counts as a draw but
  // adds no instances, and the refused ones leave no trace.
  EXPECT_EQ(frameOf(camera).instancedDrawCount(), accepted);
  EXPECT_EQ(frameOf(camera).instanceCount(), 1023);
}

TEST_F(DrawingTest, LinesOfTheFinishedDrawingHookJoinEachCamerasFrame) {
  Camera& a = makeCamera("a");
  Camera& b = makeCamera("b");
  Material lineMaterial(*render().shaders().find(kShaderVertexColor));
  SceneObject& fan = scene().createObject("fan");
  fan.transform().setPosition({0, 0, 5});
  // With one line the fraction is 0: the colour is (0, 1, 0, 0.8) and the line runs from the
  // origin to (3, 0, 0) in object space, which the fan's position moves to z = 5.
  fan.addComponent<LineFan>(Ref(lineMaterial), 1);
  engine.step();
  for (Camera* camera : {&a, &b}) {
    SCOPED_TRACE(camera->sceneObject().name());
    const RecordedCameraFrame& frame = frameOf(*camera);
    ASSERT_EQ(frame.lineCount(), 1u);
    const RecordedLine& line = frame.lines[0];
    EXPECT_TRUE(approximately(line.from.position, Vec3(0, 0, 5)));
    EXPECT_TRUE(approximately(line.to.position, Vec3(3, 0, 5), 1e-5f));
    EXPECT_EQ(line.from.color, (Color{0, 1, 0, 0.8f}));
    EXPECT_EQ(line.material.get(), &lineMaterial);
  }
  // A push without its pop would be reported by name, so this confirms that the hook left the
  // matrix stack balanced.
  EXPECT_FALSE(capture.containsSubstring("pushMatrix"));
}

TEST_F(DrawingTest, LinesOutsideTheHookAreDroppedWithAWarning) {
  Camera& camera = makeCamera("cam");
  ImmediateLines& gl = graphics().lines();
  // No camera is drawing yet, so the calls below must be harmless: they are dropped at once and
  // not kept for the next frame.
  EXPECT_FALSE(gl.available());
  gl.begin();
  gl.vertex(kVec3Zero);
  gl.vertex(kVec3One);
  gl.end();
  engine.step();
  EXPECT_EQ(frameOf(camera).lineCount(), 0u);
  EXPECT_TRUE(capture.containsSubstring("outside a camera's finished-drawing hook"));
}

TEST_F(DrawingTest, CurrentCameraIsSetOnlyWhileItDraws) {
  Camera& camera = makeCamera("cam");
  Camera* seen = nullptr;
  // Reads the current camera from inside the hook. `out` has to be set before the engine steps,
  // because the hook writes through it without a check.
  struct Watch final : Component {
    Camera** out = nullptr;
    void onPostRender(Camera&) override { *out = Camera::current(engine()); }
  };
  scene().createObject("watch").addComponent<Watch>().out = &seen;
  engine.step();
  EXPECT_EQ(seen, &camera);
  EXPECT_EQ(Camera::current(engine), nullptr);
}

TEST_F(DrawingTest, InstallingTwiceKeepsOneDrawingStep) {
  Camera& camera = makeCamera("cam");
  makeDrawn("box", material);
  // The fixture's constructor has already installed rendering. A second drawing step would raise
  // the frame counter by two for one engine step.
  installRendering(engine);
  const auto before = render().framesDrawn();
  engine.step();
  EXPECT_EQ(render().framesDrawn(), before + 1);
  EXPECT_EQ(frameOf(camera).drawCount(), 1u);
  EXPECT_NE(engine.registry().find("MeshRenderer"), nullptr);
  EXPECT_NE(engine.registry().find("Camera"), nullptr);
  EXPECT_NE(engine.registry().find("MeshFilter"), nullptr);
}

}  // namespace
}  // namespace platform::test
