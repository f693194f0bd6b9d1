#include <gtest/gtest.h>

#include <memory>

#include "CoreFixture.h"
#include "platform/core/UncountedRef.h"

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

// A watcher follows its target like a Ref but never makes it count as referenced, whichever of
// the object, the Refs and the watchers goes first.
TEST_F(RefTest, UncountedHandlesWatchWithoutCountingAsReferences) {
  auto asset = std::make_unique<Object>("asset");
  UncountedRef<Object> watcher(asset.get());
  EXPECT_EQ(watcher.get(), asset.get());
  EXPECT_FALSE(asset->isReferenced());
  {
    Ref<Object> user(*asset);
    EXPECT_TRUE(asset->isReferenced());
    UncountedRef<Object> fromRef(user);
    EXPECT_TRUE(fromRef.refersTo(asset.get()));
  }
  EXPECT_FALSE(asset->isReferenced());

  Ref<Object> survivor(*asset);
  UncountedRef<Object> copy = watcher;
  asset.reset();
  EXPECT_FALSE(watcher);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(survivor);
  watcher.reset();
  survivor.reset();  // the last handle of either kind frees the shared block
  EXPECT_FALSE(copy);
  UncountedRef<Object> none(nullptr);
  EXPECT_FALSE(none.refersTo(nullptr));
}

}  // namespace
}  // namespace platform::test
