/*
 * Passes a struct with named members as the argument of an operation that is called by name. Hit
 * and Target describe themselves to the registry, which turns an encoded Value back into a Hit and
 * runs the method; the method writes to the journal that the tests read. An event can deliver the
 * same record to a named call and to a listener.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreFixture.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

struct Hit {
  float damage = 0.0f;
  bool fatal = false;

  static void describeRecord(RecordBuilder<Hit>& r) {
    r.name("Hit").member("damage", &Hit::damage).member("fatal", &Hit::fatal);
  }
};

class Target : public Component {
 public:
  Journal* journal = nullptr;
  void TakeHit(const Hit& hit) {
    journal->push_back("hit " + std::to_string(static_cast<int>(hit.damage)) +
                       (hit.fatal ? " fatal" : ""));
  }
  void TakeCopy(Hit hit) { journal->push_back("copy " + std::to_string(hit.fatal)); }

  static void describe(TypeBuilder<Target>& t) {
    t.name("Target");
    t.operation("TakeHit", &Target::TakeHit);
    t.operation("TakeCopy", &Target::TakeCopy);
  }
};

class RecordArgumentTest : public CoreTest {
 protected:
  // The member initialisers run before this body, so the component already exists when its type is
  // registered and its journal is set.
  RecordArgumentTest() {
    context.registry().add<Target>();
    target.journal = &journal;
  }
  SceneObject& host = scene.createObject("host");
  Target& target = host.addComponent<Target>();
};

TEST_F(RecordArgumentTest, AnOperationTakesARecordByReferenceOrByValue) {
  const TypeInfo* type = context.registry().typeOf(target);
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->operation("TakeHit"), nullptr);
  EXPECT_EQ(type->operation("TakeHit")->argument, ValueType::Record);
  EXPECT_EQ(type->operation("TakeHit")->argumentLabel, "record Hit");

  EXPECT_TRUE(context.registry().call(target, "TakeHit", ValueCodec<Hit>::encode({50, true})));
  EXPECT_TRUE(context.registry().call(target, "TakeCopy", ValueCodec<Hit>::encode({1, false})));
  EXPECT_EQ(journal, (Journal{"hit 50 fatal", "copy 0"}));
}

TEST_F(RecordArgumentTest, ARecordThatDoesNotFitIsRefusedWithoutACall) {
  EXPECT_FALSE(context.registry().call(target, "TakeHit", Value(3)));
  EXPECT_FALSE(context.registry().call(target, "TakeHit", Value()));
  // A member name that Hit does not describe refuses the whole record; it is not skipped in favour
  // of defaults.
  const Value unknownMember(Value::Record{{"armour", Value(1.0f)}});
  EXPECT_FALSE(context.registry().call(target, "TakeHit", unknownMember));
  EXPECT_TRUE(journal.empty());
}

TEST_F(RecordArgumentTest, AnEventPassesItsRecordToDynamicCalls) {
  SceneEvent<Hit> e;
  // With the flag true, TakeHit gets the Hit given to invoke, not the empty Value stored here.
  e.addPersistentCall({Ref<Object>(target), "TakeHit", Value(), true});
  e.addListener([&](Hit h) { journal.push_back("runtime " + std::to_string(h.fatal)); });
  e.invoke(Hit{7, false});
  EXPECT_EQ(journal, (Journal{"hit 7", "runtime 0"}));
}

}  // namespace
}  // namespace platform::test
