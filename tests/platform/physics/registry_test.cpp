/*
 * Checks that the physics component types can be created by name, filled from data and cloned, and
 * that the results then work in the live world. Rays and steps serve as the last check, because
 * they show that the world uses the stored values and not just that the fields hold them.
 */
#include "platform/core/registry/Registry.h"
#include "PhysicsFixture.h"

namespace platform::test {
namespace {

using PhysicsRegistryTest = PhysicsTest;

std::vector<std::string> fieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo& f : type.fields) names.push_back(f.name);
  return names;
}

TEST_F(PhysicsRegistryTest, ColliderAndBodyTypesAreRegisteredWithTheirFields) {
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"SphereCollider", {"centre", "radius", "isTrigger"}},
      {"BoxCollider", {"centre", "size", "isTrigger"}},
      {"Rigidbody", {"useGravity", "isKinematic", "velocity"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = engine.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    // The lists are compared whole, so the order of the fields counts as well as their names.
    EXPECT_EQ(fieldNames(*type), c.fields);
    EXPECT_TRUE(type->create);
  }
}

TEST_F(PhysicsRegistryTest, SceneDataSetsTheFieldsThatTheWorldUses) {
  const Registry& registry = engine.registry();
  SceneObject& o = object("Hot body");
  auto made = registry.create("SphereCollider");
  ASSERT_TRUE(made);
  // The fields are set before the component joins an object. A whole number is accepted for the
  // float radius.
  ASSERT_TRUE(registry.setFieldFromData(*made, "radius", Value(2)));
  ASSERT_TRUE(registry.setFieldFromData(*made, "centre", Value(Vec3(0, 0, 3))));
  ASSERT_TRUE(registry.setFieldFromData(*made, "isTrigger", Value(true)));
  // A value of the wrong type is refused and leaves the radius at 2, as the ray below confirms.
  EXPECT_FALSE(registry.setFieldFromData(*made, "radius", Value(std::string("big"))));
  o.addComponent(std::move(made));

  const auto hit = world->raycast({0, 0, -10}, kVec3Forward);
  ASSERT_TRUE(hit);
  // The centre at z = 3 less the radius of 2 puts the near side at z = 1, which is 11 from the
  // start at -10.
  EXPECT_NEAR(hit->distance, 11.0f, 1e-5f);
  EXPECT_TRUE(hit->collider->isTrigger());
}

TEST_F(PhysicsRegistryTest, AClonedColliderAndBodyKeepTheirSettingsAndJoinTheWorld) {
  SphereCollider& trigger = sphere("Slot", kVec3Zero, 0.5f, true);
  listen(trigger);
  BoxCollider& original = box("Crate", {10, 0, 0}, {2, 1, 1});
  auto& body = original.sceneObject().addComponent<Rigidbody>();
  // Being kinematic holds the body in place despite its velocity, so both settings can be checked
  // on the copy while the crates stay where they are put.
  body.setKinematic(true);
  body.setVelocity({0, 1, 0});
  steps(1);

  InstantiateOptions at;
  at.position = Vec3(0.5f, 0, 0);
  SceneObject& clone = scene->instantiate(original.sceneObject(), at);
  const auto* copiedBox = clone.getComponent<BoxCollider>();
  const auto* copiedBody = clone.getComponent<Rigidbody>();
  ASSERT_NE(copiedBox, nullptr);
  ASSERT_NE(copiedBody, nullptr);
  EXPECT_EQ(copiedBox->size(), Vec3(2, 1, 1));
  EXPECT_TRUE(copiedBox->inWorld());
  EXPECT_TRUE(copiedBody->isKinematic());
  EXPECT_EQ(copiedBody->velocity(), Vec3(0, 1, 0));
  // Slot, the original and the clone: the copy counts before any step has run since the cloning.
  EXPECT_EQ(world->colliderCount(), 3u);
  EXPECT_EQ(steps(1), (Journal{"Slot enter Crate(Clone)"}));
}

}  // namespace
}  // namespace platform::test
