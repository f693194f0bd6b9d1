#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace platform::test {
namespace {

using RefTest = CoreTest;

TEST_F(RefTest, EmptyAfterImmediateAndDeferredDestroy) {
  SceneObject& a = scene.createObject("a");
  Probe& p = probe(a, "p");
  Ref<SceneObject> object(a);
  Ref<Probe> component(p);
  Ref<Component> base = component;  // the same target seen as a base
  scene.destroyImmediate(p);
  EXPECT_FALSE(component);
  EXPECT_FALSE(base);
  EXPECT_TRUE(object);
  scene.destroy(a);
  scene.flushDestroyed();
  EXPECT_FALSE(object);
  EXPECT_EQ(object.get(), nullptr);
}

TEST_F(RefTest, HandlesOutliveTheirSceneAndCopiesStayEmpty) {
  Ref<SceneObject> survivor;
  {
    Scene temporary(context, "temporary");
    survivor = Ref<SceneObject>(temporary.createObject("x"));
    EXPECT_TRUE(survivor);
  }
  Ref<SceneObject> copy = survivor;
  EXPECT_FALSE(survivor);
  EXPECT_FALSE(copy);
}

TEST_F(RefTest, EqualityIsIdentityAndCastsCheckTheType) {
  SceneObject& a = scene.createObject("a");
  SceneObject& b = scene.createObject("a");  // same name, other object
  Probe& p = probe(a, "p");
  EXPECT_TRUE(Ref<SceneObject>(a) == Ref<SceneObject>(a));
  EXPECT_FALSE(Ref<SceneObject>(a) == Ref<SceneObject>(b));
  Ref<Component> asComponent(p);
  EXPECT_EQ(asComponent.as<Probe>().get(), &p);
  EXPECT_FALSE(asComponent.as<Transform>());
  Ref<Object> fromNull(nullptr);
  EXPECT_FALSE(fromNull);
}

TEST_F(RefTest, MovedFromHandleIsEmptyAndReassignmentReleases) {
  SceneObject& a = scene.createObject("a");
  Ref<SceneObject> first(a);
  Ref<SceneObject> second(std::move(first));
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from handles read empty
  EXPECT_TRUE(second);
  second = nullptr;
  EXPECT_FALSE(second);
  second = Ref<SceneObject>(a);
  second = second;  // self-assignment keeps the target
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace platform::test
