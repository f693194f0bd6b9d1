// The drawing order as the scenes change between frames: cameras by depth, then creation order
// (scene load order, object order, component order); renderers and finished-drawing listeners
// in creation order. Each case changes something, steps a frame and checks the whole order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

using Names = std::vector<std::string>;

// Writes "<label> post <camera>" when a camera has drawn.
class Listener final : public Component {
 public:
  // The journal is borrowed and must outlive the listener, which writes to it after each camera.
  Listener(Names* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void onPostRender(Camera& camera) override {
    journal_->push_back(label_ + " post " + camera.sceneObject().name());
  }

 private:
  Names* journal_;
  std::string label_;
};

class RenderOrderTest : public RenderTest {
 protected:
  // Steps build on one another, so the expected order depends on all the changes before it. An
  // empty apply just lets a frame pass, to show work that was put off until the end of the last
  // one.
  struct Step {
    const char* change;
    std::function<void()> apply;
    Names expected;
  };

  // Applies each step, draws a frame and compares what `drawn` reports.
  void run(const std::vector<Step>& steps, const std::function<Names()>& drawn) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.change);
      // The change comes before the frame, so the check sees whether that very frame already draws
      // in the new order.
      s.apply();
      engine.step();
      // Asked once for each step, which matters to the listeners' test, where reading also empties
      // the journal.
      EXPECT_EQ(drawn(), s.expected);
    }
  }

  Names camerasDrawn() {
    Names names;
    // Overlay frames are left out, because they are not the drawing of a scene camera's place in
    // the order.
    for (const RecordedCameraFrame& f : device().frames()) {
      if (!f.overlay) names.push_back(f.cameraName);
    }
    return names;
  }

  // The renderer's material carries its name, so a frame's draws say who drew them.
  MeshRenderer& drawn(SceneObject& o, const std::string& name) {
    // The fixture owns the materials and the renderers hold Refs. Each sits behind a unique_ptr,
    // so it stays at its address when the vector grows.
    auto& material = materials_.emplace_back(std::make_unique<Material>(litShader()));
    material->setName(name);
    o.addComponent<MeshFilter>().mesh = render().primitive(PrimitiveType::Cube);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(Ref<Material>(*material));
    return r;
  }
  // Makes an object of the same name at the end of the scene; the other form puts a renderer on an
  // object that already has its place.
  MeshRenderer& drawn(const std::string& name) { return drawn(scene().createObject(name), name); }

  Names drawsOf(const Camera& camera) {
    Names names;
    const RecordedCameraFrame* f = device().frameOf(camera);
    // A camera without a frame gives a text of its own, so a failure does not look like a frame
    // that drew nothing.
    if (f == nullptr) return {"camera did not draw"};
    for (const RecordedDraw& d : f->draws) names.push_back(d.material ? d.material->name() : "?");
    return names;
  }

  std::vector<std::unique_ptr<Material>> materials_;
};

TEST_F(RenderOrderTest, CamerasKeepTheirPlaceThroughChanges) {
  Camera& a = makeCamera("a");
  Camera& b = makeCamera("b");
  makeCamera("c");
  Camera& d = makeCamera("d");
  // Made last but at a lower depth than the rest, so it goes first: depth is compared before
  // creation order.
  makeCamera("early").setDepth(-1.0f);
  // Set by the step that makes the camera and read by the later one that clones it, so those two
  // must keep their order.
  Camera* later = nullptr;
  // A camera that is switched off and on returns to its old place and does not go to the end, and
  // a new parent does not move it either. The second camera on a's object comes straight after a
  // and ahead of b, because object order counts before component order. At depth -2 d passes early
  // at -1. The clone is a new object and goes last.
  run(
      {
          {"as made", [] {}, {"early", "a", "b", "c", "d"}},
          {"b disabled", [&] { b.setEnabled(false); }, {"early", "a", "c", "d"}},
          {"b enabled again", [&] { b.setEnabled(true); }, {"early", "a", "b", "c", "d"}},
          {"a's object inactive",
           [&] { a.sceneObject().setActive(false); },
           {"early", "b", "c", "d"}},
          {"a's object active again",
           [&] { a.sceneObject().setActive(true); },
           {"early", "a", "b", "c", "d"}},
          {"a moved under d",
           [&] { a.transform().setParent(&d.transform(), true); },
           {"early", "a", "b", "c", "d"}},
          {"a second camera on a's object",
           [&] { a.sceneObject().addComponent<Camera>(); },
           {"early", "a", "a", "b", "c", "d"}},
          {"d drawn first by depth",
           [&] { d.setDepth(-2.0f); },
           {"d", "early", "a", "a", "b", "c"}},
          {"b destroyed", [&] { scene().destroy(b); }, {"d", "early", "a", "a", "c"}},
          {"a camera on a new object",
           [&] { later = &makeCamera("later"); },
           {"d", "early", "a", "a", "c", "later"}},
          {"a's object destroyed at once",
           [&] { scene().destroyImmediate(a.sceneObject()); },
           {"d", "early", "c", "later"}},
          {"the new one cloned",
           [&] { scene().instantiate(later->sceneObject()); },
           {"d", "early", "c", "later", "later(Clone)"}},
      },
      [this] { return camerasDrawn(); });
}

TEST_F(RenderOrderTest, CamerasOfLaterScenesDrawAfterThoseOfEarlierOnes) {
  // Only registers the scene's contents under a name; nothing is created until a step loads it.
  source.add("extra", [](Scene& s) { s.createObject("extra cam").addComponent<Camera>(); });
  makeCamera("lesson cam");
  Camera& kept = makeCamera("kept cam");
  // Loading and unloading both finish after the frame in which they are asked for, so each is
  // followed by a step that changes nothing. Keeping a camera across loads takes it out of the
  // first scene and puts it behind the extra one, which is also why it outlives the unloading of
  // its old scene.
  run(
      {
          {"a scene added",
           [&] { engine.scenes().loadScene("extra", LoadSceneMode::Additive); },
           {"lesson cam", "kept cam"}},  // it is there from the end of the frame
          {"both scenes open", [] {}, {"lesson cam", "kept cam", "extra cam"}},
          {"a camera kept across loads",
           [&] { engine.scenes().keepAcrossLoads(kept.sceneObject()); },
           {"lesson cam", "extra cam", "kept cam"}},
          {"the first scene unloaded",
           [&] { (void)engine.scenes().unloadSceneAsync(std::string_view("lesson")); },
           {"lesson cam", "extra cam", "kept cam"}},
          {"it is gone", [] {}, {"extra cam", "kept cam"}},
      },
      [this] { return camerasDrawn(); });
}

TEST_F(RenderOrderTest, RenderersDrawInCreationOrderThroughChanges) {
  Camera& camera = makeCamera("cam");
  // Made before the others but without a renderer, so that a renderer added later has an earlier
  // object to belong to.
  SceneObject& early = scene().createObject("early");
  MeshRenderer& r1 = drawn("r1");
  MeshRenderer& r2 = drawn("r2");
  MeshRenderer& r3 = drawn("r3");
  SceneObject& holder = scene().createObject("holder");
  // A child of the holder, so it can be hidden through its parent while its own active state stays
  // untouched.
  MeshRenderer& r4 = drawn(scene().createObject("r4", &holder.transform()), "r4");
  // Order follows creation and not the hierarchy, so r1 keeps its place under the holder. It does
  // follow the holder's active state, and both r1 and r4 vanish when that goes inactive. A
  // renderer destroyed by itself is already missing from the next frame. The clone shares r2's
  // material and therefore its name: the last r2 in the list is the clone, drawn after r4.
  run(
      {
          {"as made", [] {}, {"r1", "r2", "r3", "r4"}},
          {"r2 disabled", [&] { r2.setEnabled(false); }, {"r1", "r3", "r4"}},
          {"r2 enabled again", [&] { r2.setEnabled(true); }, {"r1", "r2", "r3", "r4"}},
          {"a renderer added to an earlier object",
           [&] { drawn(early, "early"); },
           {"early", "r1", "r2", "r3", "r4"}},
          {"r1 moved under the holder",
           [&] { r1.transform().setParent(&holder.transform()); },
           {"early", "r1", "r2", "r3", "r4"}},
          {"r4's parent inactive", [&] { holder.setActive(false); }, {"early", "r2", "r3"}},
          {"r4's parent active again",
           [&] { holder.setActive(true); },
           {"early", "r1", "r2", "r3", "r4"}},
          {"r3 destroyed", [&] { scene().destroy(r3); }, {"early", "r1", "r2", "r4"}},
          {"r2 cloned",
           [&] { scene().instantiate(r2.sceneObject()); },
           {"early", "r1", "r2", "r4", "r2"}},
          {"r4 destroyed at once",
           [&] { scene().destroyImmediate(r4); },
           {"early", "r1", "r2", "r2"}},
      },
      [&] { return drawsOf(camera); });
}

TEST_F(RenderOrderTest, FinishedDrawingListenersFollowCreationOrder) {
  makeCamera("cam");
  // Has no listener yet. The one it gets later must still come first, because its object is older
  // than those of l1 and l2.
  SceneObject& first = scene().createObject("first");
  Listener& l1 = scene().createObject("second").addComponent<Listener>(&journal, "l1");
  Listener& l2 = scene().createObject("third").addComponent<Listener>(&journal, "l2");
  // There is one camera, so each live listener writes one line a frame. The listener made by hand
  // sits on l2's object after l2, and it keeps that place when l2 is destroyed. Destroying a
  // component takes it out of the coming frame, while destroying a whole object lets it report
  // once more.
  run(
      {
          {"as made", [] {}, {"l1 post cam", "l2 post cam"}},
          {"l1 disabled", [&] { l1.setEnabled(false); }, {"l2 post cam"}},
          {"l1 enabled again", [&] { l1.setEnabled(true); }, {"l1 post cam", "l2 post cam"}},
          {"one added to an earlier object",
           [&] { first.addComponent<Listener>(&journal, "late"); },
           {"late post cam", "l1 post cam", "l2 post cam"}},
          // Its type is not known to the frame: it is asked all the same.
          {"one made outside makeComponent",
           [&] { l2.sceneObject().addComponent(std::make_unique<Listener>(&journal, "made")); },
           {"late post cam", "l1 post cam", "l2 post cam", "made post cam"}},
          {"l2 destroyed",
           [&] { scene().destroy(l2); },
           {"late post cam", "l1 post cam", "made post cam"}},
          // An object goes at the end of the frame; its components still draw until then.
          {"the earlier object destroyed",
           [&] { scene().destroy(first); },
           {"late post cam", "l1 post cam", "made post cam"}},
          {"it is gone", [] {}, {"l1 post cam", "made post cam"}},
      },
      [&] {
        // Swapping hands over the lines and leaves the journal empty, so the next step sees its
        // own frame alone.
        Names got;
        got.swap(journal);
        return got;
      });
}

}  // namespace
}  // namespace platform::test
