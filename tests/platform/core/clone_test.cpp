/*
 * Checks that instantiating a scene object gives a separate copy of its whole tree. The fixture
 * builds a root whose component refers to a child, to a component on that child and to an object
 * outside the tree, and each test clones that root. References into the tree must lead to the
 * copies, the outside one must stay as it was, and hooks must run only when the copy is complete.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

class Linker : public Component {
 public:
  Ref<SceneObject> target;
  Ref<Probe> sibling;
  std::vector<Ref<SceneObject>> items;
  float speed = 1;
  int runtimeCounter = 0;  // not registered: a clone starts from the default
  bool targetWasCloneAtAwake = false;

  // On a clone this runs inside instantiate, so the flag records whether the reference, the name
  // and the parent link were already in place. On the original it runs while addComponent attaches
  // it, when target is still null, so the flag stays false.
  void awake() override {
    targetWasCloneAtAwake = target && target->scene().find("root(Clone)") != nullptr &&
                            target->parent() == &sceneObject();
  }

  static void describe(TypeBuilder<Linker>& t) {
    t.name("Linker");
    t.field("target", &Linker::target);
    t.field("sibling", &Linker::sibling);
    t.field("items", &Linker::items);
    t.field("speed", &Linker::speed);
  }
};

class CloneTest : public CoreTest {
 protected:
  // Speed goes from 1 to 4.5 and the counter from 0 to 9, so a copied field can be told from one
  // left at its default.
  CloneTest() {
    context.registry().add<Linker>();
    root.setTag("Book");
    root.setLayer(5);
    inner.transform().setLocalPosition({1, 2, 3});
    sibling.label = "sibling";
    linker.target = Ref<SceneObject>(inner);
    linker.sibling = Ref<Probe>(sibling);
    linker.items = {Ref<SceneObject>(inner), Ref<SceneObject>(outside)};
    linker.speed = 4.5f;
    linker.runtimeCounter = 9;
  }

  // The order of these members matters: inner needs root's transform, linker needs root and
  // sibling needs inner. The scene is already live, so both components wake here, before the
  // constructor body sets the references.
  SceneObject& outside = scene.createObject("outside");
  SceneObject& root = scene.createObject("root");
  SceneObject& inner = scene.createObject("inner", &root.transform());
  Linker& linker = root.addComponent<Linker>();
  Probe& sibling = probe(inner, "sibling");
};

TEST_F(CloneTest, CopiesTheTreeAndRemapsInternalReferences) {
  SceneObject& copy = scene.instantiate(root);
  ASSERT_EQ(copy.childCount(), 1u);
  SceneObject& copyInner = copy.child(0);
  const Linker* copied = copy.getComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, &linker);

  EXPECT_EQ(copy.name(), "root(Clone)");
  EXPECT_EQ(copyInner.name(), "inner");
  EXPECT_EQ(copy.tag(), "Book");
  EXPECT_EQ(copy.layer(), 5);
  EXPECT_EQ(copyInner.transform().localPosition(), Vec3(1, 2, 3));

  EXPECT_EQ(copied->target.get(), &copyInner);
  EXPECT_EQ(copied->sibling.get(), copyInner.getComponent<Probe>());
  ASSERT_EQ(copied->items.size(), 2u);
  EXPECT_EQ(copied->items[0].get(), &copyInner);
  EXPECT_EQ(copied->items[1].get(), &outside);  // outside the template: kept
  EXPECT_FLOAT_EQ(copied->speed, 4.5f);
  EXPECT_EQ(copied->runtimeCounter, 0);
  // The original is untouched.
  EXPECT_EQ(linker.target.get(), &inner);
}

TEST_F(CloneTest, TheCloneWakesAsOnePieceWithReferencesInPlace) {
  // Building the fixture already recorded the original probe's awake and enable; clearing leaves
  // only the clone's.
  journal.clear();
  SceneObject& copy = scene.instantiate(root);
  EXPECT_TRUE(copy.getComponent<Linker>()->targetWasCloneAtAwake);
  EXPECT_EQ(journal, (Journal{"sibling:awake", "sibling:enable"}));
}

TEST_F(CloneTest, AnInactiveTemplateGivesAnInactiveClone) {
  // Deactivating records a disable, so the journal is cleared after it, not before.
  root.setActive(false);
  journal.clear();
  SceneObject& copy = scene.instantiate(root);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(journal.empty());
  copy.setActive(true);
  EXPECT_EQ(journal, (Journal{"sibling:awake", "sibling:enable"}));
}

TEST_F(CloneTest, PlacementUnderAParent) {
  SceneObject& holder = scene.createObject("holder");
  holder.transform().setLocalPosition({100, 0, 0});
  root.transform().setLocalPosition({5, 0, 0});

  // The template's local 5 is kept under a holder at 100; keeping its world place instead would
  // give -95.
  InstantiateOptions keepLocal;
  keepLocal.parent = &holder.transform();
  SceneObject& a = scene.instantiate(root, keepLocal);
  EXPECT_EQ(a.parent(), &holder);
  EXPECT_EQ(a.transform().localPosition(), Vec3(5, 0, 0));

  InstantiateOptions atOrigin;
  atOrigin.position = Vec3(0, 0, 0);
  atOrigin.rotation = quatIdentity();
  SceneObject& b = scene.instantiate(root, atOrigin);
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_EQ(b.transform().position(), Vec3(0, 0, 0));
  // The holder already has the first clone, so b must end up at index 1.
  b.transform().setParent(&holder.transform(), false);
  b.transform().setAsLastSibling();
  EXPECT_EQ(&holder.child(holder.childCount() - 1), &b);
}

TEST_F(CloneTest, UnregisteredCopyableComponentsAreCopied) {
  // Linker's unregistered field restarts at its default, but a type that is not registered at all
  // must keep its 7.
  struct Plain : Component {
    int value = 0;
  };
  root.addComponent<Plain>().value = 7;
  SceneObject& copy = scene.instantiate(root);
  ASSERT_NE(copy.getComponent<Plain>(), nullptr);
  EXPECT_EQ(copy.getComponent<Plain>()->value, 7);
}

}  // namespace
}  // namespace platform::test
