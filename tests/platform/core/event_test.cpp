/*
 * Checks how an event raises its two kinds of calls: persistent ones, which name a target and an
 * operation, and runtime listeners, which are callables. The receiver's operations and the
 * listeners write to one journal, so its entries show the order of the calls. The tests go through
 * ordering, removal, changes during a raise, arguments, calls that fail and conversion to and from
 * plain data.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

class Receiver : public Component {
 public:
  // Must be set before an operation runs: unlike Probe, these methods do not check for null.
  Journal* journal = nullptr;
  void Ping() { journal->push_back("ping"); }
  void Say(std::string text) { journal->push_back("say " + text); }
  void Count(int n) { journal->push_back("count " + std::to_string(n)); }

  // Persistent calls find their method by these strings, so a name not listed here, such as
  // "Missing" below, ends as a log line.
  static void describe(TypeBuilder<Receiver>& t) {
    t.name("Receiver");
    t.operation("Ping", &Receiver::Ping);
    t.operation("Say", &Receiver::Say);
    t.operation("Count", &Receiver::Count);
  }
};

class EventTest : public CoreTest {
 protected:
  EventTest() {
    context.registry().add<Receiver>();
    receiver.journal = &journal;
  }
  SceneObject& host = scene.createObject("host");
  Receiver& receiver = host.addComponent<Receiver>();
};

TEST_F(EventTest, PersistentCallsRunFirstThenRuntimeListenersInOrder) {
  SceneEvent<> e;
  e.addListener([&] { journal.push_back("runtime 1"); });
  // The parts are the target, the operation, the bound argument, and a flag that is true when the
  // event's own argument should be passed instead.
  e.addPersistentCall({Ref<Object>(receiver), "Say", Value("bound"), false});
  e.addListener([&] { journal.push_back("runtime 2"); });
  e.addPersistentCall({Ref<Object>(receiver), "Ping", Value(), false});
  e.invoke();
  EXPECT_EQ(journal, (Journal{"say bound", "ping", "runtime 1", "runtime 2"}));
}

TEST_F(EventTest, RemoveAllListenersKeepsThePersistentCalls) {
  SceneEvent<> e;
  e.addPersistentCall({Ref<Object>(receiver), "Ping", Value(), false});
  e.addListener([&] { journal.push_back("runtime"); });
  e.removeAllListeners();
  e.invoke();
  EXPECT_EQ(journal, (Journal{"ping"}));
  EXPECT_EQ(e.listenerCount(), 0u);
  EXPECT_EQ(e.persistentCalls().size(), 1u);
}

TEST_F(EventTest, TheSameListenerAddedTwiceRunsTwiceAndIsRemovedEverywhere) {
  SceneEvent<> e;
  // Kept in a variable because removal needs the same listener that was added.
  auto listener = SceneEvent<>::makeListener([&] { journal.push_back("hit"); });
  e.addListener(listener);
  e.addListener(listener);
  e.invoke();
  EXPECT_EQ(journal.size(), 2u);
  // One removal drops both entries, so the next raise leaves the size at 2.
  e.removeListener(listener);
  e.invoke();
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(EventTest, ListenersAddedWhileRaisingWaitForTheNextRaise) {
  SceneEvent<> e;
  // This adds another "late" on every raise. The second raise runs the one from the first and adds
  // a second, which must wait for a third raise.
  e.addListener([&] {
    journal.push_back("first");
    e.addListener([&] { journal.push_back("late"); });
  });
  e.invoke();
  EXPECT_EQ(journal, (Journal{"first"}));
  journal.clear();
  e.invoke();
  EXPECT_EQ(journal, (Journal{"first", "late"}));
}

TEST_F(EventTest, OneArgumentReachesRuntimeAndDynamicPersistentCalls) {
  SceneEvent<int> e;
  e.addPersistentCall({Ref<Object>(receiver), "Count", Value(1), false});  // bound
  e.addPersistentCall({Ref<Object>(receiver), "Count", Value(), true});    // the event's
  e.addListener([&](int v) { journal.push_back("runtime " + std::to_string(v)); });
  e.invoke(7);
  EXPECT_EQ(journal, (Journal{"count 1", "count 7", "runtime 7"}));
}

TEST_F(EventTest, DestroyedTargetsAreSkippedAndBadCallsAreLogged) {
  LogCapture capture(context.log());
  SceneEvent<> e;
  // Text where an int is needed, then an unknown operation: each gives one line, and the first
  // failure does not stop the second call.
  e.addPersistentCall({Ref<Object>(receiver), "Count", Value("not a number"), false});
  e.addPersistentCall({Ref<Object>(receiver), "Missing", Value(), false});
  e.invoke();
  EXPECT_TRUE(journal.empty());
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
  capture.clear();
  scene.destroyImmediate(receiver);
  e.invoke();
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(EventTest, SceneDataSetsAnEventFieldAsAListOfCalls) {
  SceneEvent<> e;
  // Each call is a list of target, operation and argument. The flag may be left out and then
  // counts as false, which is why the encoded form below has a fourth entry.
  const Value data(
      Value::List{Value(Value::List{Value(Ref<Object>(receiver)), Value("Say"), Value("hello")}),
                  Value(Value::List{Value(Ref<Object>(host)), Value("SetActive"), Value(false)})});
  ASSERT_TRUE(ValueCodec<SceneEvent<>>::decode(data, e));
  e.invoke();
  EXPECT_EQ(journal, (Journal{"say hello"}));
  EXPECT_FALSE(host.activeSelf());
  // A bare 3 is not a call list, so decoding is refused. The encoding checked below still gives
  // the two earlier calls, so the refusal must leave the event unchanged.
  EXPECT_FALSE(ValueCodec<SceneEvent<>>::decode(Value(Value::List{Value(3)}), e));
  const Value encoded(Value::List{
      Value(Value::List{Value(Ref<Object>(receiver)), Value("Say"), Value("hello"), Value(false)}),
      Value(
          Value::List{Value(Ref<Object>(host)), Value("SetActive"), Value(false), Value(false)})});
  EXPECT_EQ(ValueCodec<SceneEvent<>>::encode(e), encoded);
}

}  // namespace
}  // namespace platform::test
