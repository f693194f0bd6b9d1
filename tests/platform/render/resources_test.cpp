// The resource contract: once a frame, before the first camera, the devices hear which meshes,
// textures and materials the frames use for the first time, which changed and which are gone,
// and a frame that uses nothing new tells them nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderCommandList.h"
#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

const ResourceChange* find(const std::vector<ResourceChange>& list, const void* key) {
  for (const ResourceChange& c : list) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

// An output device that writes down the calls it gets, in order.
class SpyDevice final : public RenderDevice {
 public:
  explicit SpyDevice(std::vector<std::string>* calls) : calls_(calls) {}
  void beginFrame(std::uint64_t) override { calls_->push_back("begin"); }
  void syncResources(const ResourceChanges& changes) override {
    calls_->push_back("sync " + std::to_string(changes.created.size()) + " created " +
                      std::to_string(changes.changed.size()) + " changed");
  }
  void drawCamera(const CameraFrame& frame) override {
    calls_->push_back("draw " + frame.cameraName);
  }
  void endFrame() override { calls_->push_back("end"); }

 private:
  std::vector<std::string>* calls_;
};

// Changes its material's colour while a camera is about to draw it, as per-camera effects do.
class Recolour final : public Component {
 public:
  explicit Recolour(Material* material) : material_(material) {}
  void onWillRenderObject(Camera&) override { material_->setColor(Color{0, 1, 0, 1}); }

 private:
  Material* material_;
};

class ResourcesTest : public RenderTest {
 protected:
  const ResourceChanges& changes() { return device().resourceChanges(); }
};

TEST_F(ResourcesTest, CreatedOnceChangedOnAVersionBumpAndSilentWhenSteady) {
  makeCamera("cam");
  Material material(litShader());
  Texture2D texture(4, 4);
  material.setMainTexture(Ref(texture));
  MeshRenderer& drawn = makeDrawn("box", material);
  const Mesh* cube = drawn.drawnMesh().get();
  engine.step();
  ASSERT_EQ(changes().created.size(), 3u);
  const ResourceChange* mesh = find(changes().created, cube);
  const ResourceChange* mat = find(changes().created, &material);
  const ResourceChange* tex = find(changes().created, &texture);
  ASSERT_TRUE(mesh && mat && tex);
  EXPECT_EQ(mesh->mesh(), cube);
  EXPECT_EQ(mat->material(), &material);
  EXPECT_EQ(mat->version, material.version());
  EXPECT_EQ(tex->texture(), &texture);
  EXPECT_EQ(mesh->texture(), nullptr);  // asked as the wrong kind

  engine.step();
  EXPECT_TRUE(changes().empty());

  // Each kind's counter: a material property, a texture upload.
  material.setColor(kColorRed);
  texture.apply();
  engine.step();
  EXPECT_TRUE(changes().created.empty());
  ASSERT_EQ(changes().changed.size(), 2u);
  EXPECT_EQ(find(changes().changed, &material)->version, material.version());
  EXPECT_EQ(find(changes().changed, &texture)->version, 1u);

  // A change while nothing draws it is told when it is drawn again, once.
  drawn.setEnabled(false);
  texture.apply();
  engine.step();
  EXPECT_TRUE(changes().empty());
  drawn.setEnabled(true);
  engine.step();
  ASSERT_EQ(changes().changed.size(), 1u);
  EXPECT_EQ(changes().changed[0].key, &texture);
  EXPECT_EQ(changes().changed[0].version, 2u);
  engine.step();
  EXPECT_TRUE(changes().empty());
}

TEST_F(ResourcesTest, DestroyedResourcesAreReleasedOnceAndNeverKeptAlive) {
  Camera& camera = makeCamera("cam");
  auto material = std::make_unique<Material>(litShader());
  auto texture = std::make_unique<Texture2D>(2, 2);
  material->setMainTexture(Ref(*texture));
  SceneObject& box = makeDrawn("box", *material).sceneObject();
  const void* materialKey = material.get();
  const void* textureKey = texture.get();
  engine.step();
  ASSERT_NE(find(changes().created, materialKey), nullptr);

  // The texture goes while its material still draws.
  texture.reset();
  engine.step();
  ASSERT_EQ(changes().released.size(), 1u);
  EXPECT_EQ(changes().released[0].key, textureKey);
  EXPECT_EQ(changes().released[0].kind, ResourceKind::Texture);
  EXPECT_FALSE(changes().released[0].resource);

  // Following a resource is no reference, nor is having drawn it: once nothing draws it,
  // nothing holds it.
  camera.setEnabled(false);
  scene().destroy(box);
  engine.step();
  engine.step();
  EXPECT_TRUE(render().resources().tracks(*material));
  EXPECT_FALSE(material->isReferenced());
  destroyImmediate(material);
  engine.step();
  ASSERT_EQ(changes().released.size(), 1u);
  EXPECT_EQ(changes().released[0].key, materialKey);
  EXPECT_EQ(changes().released[0].kind, ResourceKind::Material);
  engine.step();
  EXPECT_TRUE(changes().empty());
}

TEST_F(ResourcesTest, CommandListsAndInterfaceQuadsAreLearnedFromTheirCommands) {
  Camera& camera = makeCamera("cam");
  Material listMaterial(litShader());
  Texture2D picture(8, 8);
  RenderCommandList list("extra");
  list.drawMesh(render().primitive(PrimitiveType::Quad), Mat4(1.0f), Ref(listMaterial));
  camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref(list));

  struct OneQuad final : InterfaceDrawer {
    Ref<Texture2D> texture;
    void beginDrawing() override {}
    void drawWorldCanvases(const Camera&, RenderCommandWriter&) override {}
    bool drawOverlay(RenderCommandWriter& out) override {
      DrawQuadCommand quad;
      quad.texture = texture;
      out.add(quad);
      return true;
    }
  } drawer;
  drawer.texture = Ref(picture);
  render().setInterfaceDrawer(&drawer);
  engine.step();
  render().setInterfaceDrawer(nullptr);
  EXPECT_NE(find(changes().created, &listMaterial), nullptr);
  EXPECT_NE(find(changes().created, render().primitive(PrimitiveType::Quad).get()), nullptr);
  EXPECT_NE(find(changes().created, &picture), nullptr);
  ASSERT_NE(device().overlay(), nullptr);
  EXPECT_EQ(device().overlay()->quads.size(), 1u);
}

// The devices hear of the frame's resources before its first camera, in the state they have
// once every camera's hooks have run; a new output device hears of everything again.
TEST_F(ResourcesTest, DevicesHearOfResourcesBeforeTheFirstCamera) {
  Material material(litShader());
  makeCamera("first");
  makeCamera("second").setDepth(1.0f);
  engine.step();
  std::vector<std::string> calls;
  render().setOutput(std::make_unique<SpyDevice>(&calls));
  makeDrawn("box", material).sceneObject().addComponent<Recolour>(&material);
  engine.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "sync 2 created 0 changed", "draw first",
                                             "draw second", "end"}));
  EXPECT_EQ(find(changes().created, &material)->version, material.version());

  calls.clear();
  engine.step();  // the hooks change the colour again, to the same value: still a change
  EXPECT_EQ(calls[1], "sync 0 created 1 changed");
  render().setOutput(nullptr);
  engine.step();
  EXPECT_EQ(changes().created.size(), 2u);
}

}  // namespace
}  // namespace platform::test
