/*
 * Checks when components receive their hooks by comparing the journal with exact lists. The
 * fixture's frame() runs the starts, updates, late updates and removals in that order. An enabled
 * component attached to an active object in a live scene wakes and is enabled at once, while its
 * start waits for the next start pass. The tests vary activation, enabling, destruction and the
 * state of the scene around that rule.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace platform::test {
namespace {

using Lifecycle = CoreTest;

TEST_F(Lifecycle, HooksRunInOrderAcrossFrames) {
  SceneObject& a = scene.createObject("a");
  probe(a, "a");
  EXPECT_EQ(journal, (Journal{"a:awake", "a:enable"}));
  frame();
  frame();
  EXPECT_EQ(journal, (Journal{"a:awake", "a:enable", "a:start", "a:update", "a:late", "a:update",
                              "a:late"}));
}

TEST_F(Lifecycle, ObjectOrderThenComponentOrder) {
  SceneObject& a = scene.createObject("a");
  SceneObject& b = scene.createObject("b");
  probe(b, "b1");
  probe(a, "a1");  // added later, but its object comes first
  probe(b, "b2");
  // Uses up the starts, so the frame after the clear records only updates, all of them before the
  // first late update.
  frame();
  journal.clear();
  frame();
  EXPECT_EQ(journal,
            (Journal{"a1:update", "b1:update", "b2:update", "a1:late", "b1:late", "b2:late"}));
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsNextFrame) {
  SceneObject& a = scene.createObject("a");
  // A local struct cannot use the fixture's members, so it carries its own journal pointer and
  // calls the static probe(). The done flag limits it to one new component.
  struct Spawner : Component {
    Journal* journal = nullptr;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      probe(sceneObject(), "new", *journal);
    }
  };
  auto& s = a.addComponent<Spawner>();
  s.journal = &journal;
  // The probe is added in the update pass, after the starts have run. Not yet started, it gets no
  // update or late update in this frame either.
  frame();
  EXPECT_EQ(journal, (Journal{"new:awake", "new:enable"}));
  frame();
  EXPECT_EQ(journal, (Journal{"new:awake", "new:enable", "new:start", "new:update", "new:late"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  SceneObject& parent = scene.createObject("parent");
  parent.setActive(false);
  SceneObject& child = scene.createObject("child", &parent.transform());
  probe(child, "c");
  frame();
  EXPECT_TRUE(journal.empty());
  // activeSelf is the object's own flag; activeInHierarchy also depends on its ancestors, so the
  // inactive parent makes it false.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.setActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  frame();
  EXPECT_EQ(journal, (Journal{"c:awake", "c:enable", "c:start", "c:update", "c:late"}));
}

TEST_F(Lifecycle, DeactivatingAndReactivatingNeverWakesOrStartsTwice) {
  SceneObject& a = scene.createObject("a");
  probe(a, "a");
  frame();
  journal.clear();
  a.setActive(false);
  // Nothing is recorded while the object is inactive, so this frame adds no entry between disable
  // and enable.
  frame();
  a.setActive(true);
  frame();
  EXPECT_EQ(journal, (Journal{"a:disable", "a:enable", "a:update", "a:late"}));
}

TEST_F(Lifecycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
  SceneObject& a = scene.createObject("a");
  auto p = makeComponent<Probe>();
  p->journal = &journal;
  p->label = "p";
  // Set before attaching, or addComponent would already run the enable hook. Awake does not depend
  // on this flag.
  p->setEnabled(false);
  auto& added = static_cast<Probe&>(a.addComponent(std::move(p)));
  frame();
  EXPECT_EQ(journal, (Journal{"p:awake"}));
  EXPECT_FALSE(added.isActiveAndEnabled());
  added.setEnabled(true);
  frame();
  EXPECT_EQ(journal, (Journal{"p:awake", "p:enable", "p:start", "p:update", "p:late"}));
}

TEST_F(Lifecycle, DisableBeforeFirstFrameDefersStart) {
  SceneObject& a = scene.createObject("a");
  Probe& p = probe(a, "p");
  // Attaching already enabled the probe, so enable appears twice in the journal. The first frame's
  // start pass finds it disabled and leaves its start for later.
  p.setEnabled(false);
  frame();
  p.setEnabled(true);
  frame();
  EXPECT_EQ(journal, (Journal{"p:awake", "p:enable", "p:disable", "p:enable", "p:start", "p:update",
                              "p:late"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& a = scene.createObject("a");
  SceneObject& child = scene.createObject("child", &a.transform());
  probe(a, "a");
  probe(child, "c");
  frame();
  journal.clear();
  // The plain references dangle once the objects are removed, so after the flush only these Refs
  // may be asked.
  Ref<SceneObject> ref(a);
  Ref<SceneObject> childRef(child);
  scene.destroy(a);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(a.isDestroyPending());
  scene.runUpdates();  // still called this frame
  EXPECT_EQ(journal, (Journal{"a:update", "c:update"}));
  // Only the parent was passed to destroy, yet the child goes with it. Both disables come before
  // the first destroy, parent before child each time.
  scene.flushDestroyed();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(journal,
            (Journal{"a:update", "c:update", "a:disable", "c:disable", "a:destroy", "c:destroy"}));
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(Lifecycle, ComponentDestroyedImmediatelyDuringAPassIsNotCalledAgain) {
  SceneObject& a = scene.createObject("a");
  struct Killer : Component {
    Ref<Component> victim;
    // The Ref reads as empty once the victim is gone, so later updates do nothing.
    void update() override {
      if (victim) scene().destroyImmediate(*victim);
    }
  };
  // Added before the victim so that its update comes first. The victim has started by then but
  // loses its turn, which is why no "v:update" appears.
  auto& killer = a.addComponent<Killer>();
  Probe& victim = probe(a, "v");
  killer.victim = Ref<Component>(victim);
  frame();  // starts both; the killer runs first and removes the victim
  EXPECT_EQ(journal, (Journal{"v:awake", "v:enable", "v:start", "v:disable", "v:destroy"}));
  EXPECT_EQ(a.components().size(), 2u);  // transform and killer
}

TEST_F(Lifecycle, FramePassesSkipTypesWithoutHooks) {
  SceneObject& a = scene.createObject("a");
  a.addComponent<Quiet>();
  EXPECT_EQ(a.components().back()->hooks(), 0);
  EXPECT_EQ(a.getComponent<Probe>(), nullptr);
  Probe& p = probe(a, "p");
  // Probe overrides seven hooks, but only the two per-frame ones show up as bits here.
  EXPECT_EQ(p.hooks(), Component::kHookUpdate | Component::kHookLateUpdate);
}

TEST_F(Lifecycle, SceneDestructionDisablesAndDestroysEverything) {
  // Declared outside the block so that it outlives the scene, which writes the disable and destroy
  // entries as it is torn down. No frame runs, so there is no start.
  Journal local;
  {
    Scene other(context, "other");
    other.goLive();
    probe(other.createObject("x"), "x", local);
  }
  EXPECT_EQ(local, (Journal{"x:awake", "x:enable", "x:disable", "x:destroy"}));
}

TEST_F(Lifecycle, SceneNotLiveKeepsObjectsAsleepUntilItGoesLive) {
  // Declared before the scene so that it is destroyed after it; the probe still holds a pointer to
  // it.
  Journal local;
  Scene loading(context, "loading");
  SceneObject& root = loading.createObject("root");
  probe(root, "r", local);
  EXPECT_TRUE(local.empty());
  // A scene that is not live is enough to make this false, even for a root that nobody
  // deactivated.
  EXPECT_FALSE(root.activeInHierarchy());
  loading.goLive();
  EXPECT_EQ(local, (Journal{"r:awake", "r:enable"}));
}

}  // namespace
}  // namespace platform::test
