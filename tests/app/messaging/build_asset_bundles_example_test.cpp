/*
 * Checks that the example component asks the asset catalogue for a copy of its referenced asset
 * and for its download size. The request goes out on the first engine step and is answered on the
 * next, so tests step once to see it pending and twice to see its outcome.
 */
#include <gtest/gtest.h>

#include "app/messaging/BuildAssetBundlesExample.h"
#include "platform/core/Transform.h"
#include "tests/app/messaging/MessagingFixture.h"

namespace app::test {
namespace {

class BuildAssetBundlesExampleTest : public MessagingTest {
 protected:
  BuildAssetBundlesExample& example(const std::string& key) {
    platform::SceneObject& host = scene->createObject("Example");
    // Host and template both sit away from the origin, so a copy found at zero cannot have taken
    // its position from either.
    host.transform().setLocalPosition({3.0f, 4.0f, 5.0f});
    BuildAssetBundlesExample& e = host.addComponent<BuildAssetBundlesExample>();
    // Must be set before the first step, which is when the reference is read.
    e.explosion = platform::AssetReference(key);
    return e;
  }
};

TEST_F(BuildAssetBundlesExampleTest, MakesACopyAtTheOriginAndAsksItsSize) {
  platform::SceneObject* explosion = catalogue->addTemplate("effects/explosion", 4096);
  ASSERT_NE(explosion, nullptr);
  explosion->transform().setLocalPosition({1.0f, 1.0f, 1.0f});
  BuildAssetBundlesExample& e = example("effects/explosion");
  engine.step();  // start: the request
  ASSERT_NE(e.instantiation(), nullptr);
  EXPECT_EQ(e.downloadSize(), std::optional<std::uint64_t>(4096));
  EXPECT_FALSE(e.instantiation()->isDone());

  engine.step();  // the copy arrives
  ASSERT_TRUE(e.instantiation()->succeeded()) << e.instantiation()->error();
  platform::Ref<platform::SceneObject> copy = e.instantiation()->result();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->transform().parent(), nullptr);
  const platform::Vec3 p = copy->transform().position();
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_EQ(&copy->scene(), engine.scenes().activeScene());
}

TEST_F(BuildAssetBundlesExampleTest, AnUnknownAssetFailsWithoutASize) {
  BuildAssetBundlesExample& e = example("effects/missing");
  engine.step();
  engine.step();
  ASSERT_NE(e.instantiation(), nullptr);
  // An unknown key still yields a request object, which then fails; a null instantiation() means
  // that nothing was asked.
  EXPECT_TRUE(e.instantiation()->failed());
  EXPECT_FALSE(e.downloadSize().has_value());
}

TEST_F(BuildAssetBundlesExampleTest, AnUnsetReferenceAsksNothing) {
  BuildAssetBundlesExample& e = example("");
  engine.step();
  EXPECT_EQ(e.instantiation(), nullptr);
  EXPECT_EQ(catalogue->pendingCount(), 0u);
}

}  // namespace
}  // namespace app::test
