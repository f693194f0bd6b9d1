/*
 * Checks which component a typed lookup returns when an object holds several. A table of small
 * objects is queried by base, derived, final and interface type, and each answer is turned into an
 * index in the component list. Other tests cover components marked for destruction, which lookups
 * pass over, and the version counter, which moves when the set that lookups see changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace platform::test {
namespace {

using ComponentLookup = CoreTest;

// A small family: Shape and its kinds, a sealed kind, and an interface beside Component.
class Shape : public Component {};
class Ball : public Shape {};
class Pebble final : public Ball {};
// Not a Component, so it can only be reached through the object that also derives from it. The
// virtual destructor makes it polymorphic, which the dynamic_cast back to Component needs.
class Tag {
 public:
  virtual ~Tag() = default;
};
class TaggedShape : public Shape, public Tag {};

// What each lookup finds on one object, by the index of the component found (0 the
// Transform, -1 none); asked twice, so remembered answers are checked as well as first ones.
TEST_F(ComponentLookup, FindsTheFirstComponentOfTheTypeOrDerivedFromIt) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> build;  // components from index 1 on
    int shape;
    int ball;
    int pebble;
    int tag;
  };
  const std::vector<Case> cases = {
      {"none", [](SceneObject&) {}, -1, -1, -1, -1},
      {"exact", [](SceneObject& o) { o.addComponent<Shape>(); }, 1, -1, -1, -1},
      {"derived first wins over a later exact",
       [](SceneObject& o) {
         // Quiet takes index 1 and Ball 2, so Shape and Ball both give 2. The exact Shape at 3
         // loses because order decides, not closeness of type.
         o.addComponent<Quiet>();
         o.addComponent<Ball>();
         o.addComponent<Shape>();
       },
       2, 2, -1, -1},
      {"sealed type",
       [](SceneObject& o) {
         o.addComponent<Ball>();
         o.addComponent<Pebble>();
       },
       1, 1, 2, -1},
      {"interface beside Component",
       [](SceneObject& o) {
         o.addComponent<Quiet>();
         o.addComponent<TaggedShape>();
       },
       2, -1, -1, 2},
      {"made outside makeComponent",
       [](SceneObject& o) {
         // Pebble at 2 answers Shape, Ball and Pebble, which leaves TaggedShape at 3 to be found
         // by Tag alone.
         o.addComponent(std::make_unique<Quiet>());
         o.addComponent(std::make_unique<Pebble>());
         o.addComponent(std::make_unique<TaggedShape>());
       },
       2, 2, 2, 3},
  };
  // A null result matches no component and so ends as -1.
  const auto indexOf = [](const SceneObject& o, const void* found) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      if (o.components()[i].get() == found) return static_cast<int>(i);
    }
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = scene.createObject(c.name);
    c.build(o);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(indexOf(o, o.getComponent<Shape>()), c.shape);
      EXPECT_EQ(indexOf(o, o.getComponent<Ball>()), c.ball);
      EXPECT_EQ(indexOf(o, o.getComponent<Pebble>()), c.pebble);
      Tag* tag = o.getComponent<Tag>();
      // Tag is the second base of TaggedShape, so its address is not the component's; the cast
      // moves to the Component part before comparing.
      EXPECT_EQ(indexOf(o, dynamic_cast<Component*>(tag)), c.tag);
      EXPECT_EQ(indexOf(o, o.getComponent<Transform>()), 0);
    }
  }
}

TEST_F(ComponentLookup, ComponentsMarkedForDestructionAreSkipped) {
  SceneObject& o = scene.createObject("o");
  Ball& first = o.addComponent<Ball>();
  Ball& second = o.addComponent<Ball>();
  EXPECT_EQ(o.getComponent<Shape>(), &first);
  // No frame runs before the next lookup, so the mark alone has to hide the component.
  scene.destroy(first);
  EXPECT_EQ(o.getComponent<Shape>(), &second);
  EXPECT_EQ(o.getComponents<Ball>(), std::vector<Ball*>{&second});
}

TEST_F(ComponentLookup, ComponentsVersionMovesWithEveryChangeLookupsSee) {
  SceneObject& o = scene.createObject("o");
  std::uint32_t last = o.componentsVersion();
  // Each call stores the version it saw, so the next one reports only what happened in between.
  const auto changed = [&] {
    const bool moved = o.componentsVersion() != last;
    last = o.componentsVersion();
    return moved;
  };
  Ball& ball = o.addComponent<Ball>();
  EXPECT_TRUE(changed()) << "added";
  Quiet& quiet = o.addComponent<Quiet>();
  EXPECT_TRUE(changed()) << "added again";
  ball.setEnabled(false);
  o.setActive(false);
  o.setActive(true);
  EXPECT_FALSE(changed()) << "disabling or deactivating changes nothing lookups see";
  scene.destroy(ball);
  EXPECT_TRUE(changed()) << "marked for destruction";
  // A deferred destroy moves the version twice: at the mark, and again when the frame's flush
  // removes the component.
  frame();
  EXPECT_TRUE(changed()) << "removed at the end of the frame";
  scene.destroyImmediate(quiet);
  EXPECT_TRUE(changed()) << "removed at once";
}

}  // namespace
}  // namespace platform::test
