/*
 * Shows how a component finds its engine and services through the scene it stands in. A service
 * lookup answers null when there is nothing to find, whereas asking for the engine itself is an
 * asserted precondition. Two engines side by side keep their services apart.
 */
#include "platform/core/Context.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

class Plain : public Component {};

struct Counter {
  int value = 0;
};

TEST_F(EngineTest, AComponentReachesItsOwnEngineAndItsServices) {
  Plain& c = open("hub").createObject("o").addComponent<Plain>();
  EXPECT_EQ(&c.engine(), &engine);
  EXPECT_EQ(c.service<Engine>(), &engine);
  EXPECT_EQ(c.service<Counter>(), nullptr);  // not installed yet
  Counter& counter = engine.addService<Counter>();
  EXPECT_EQ(c.service<Counter>(), &counter);

  // A second engine's components never see the first one or its services.
  Engine other;
  // Built directly over the other engine's context, which is enough to tie its components to that
  // engine. Declared after the engine, so it is destroyed first.
  Scene lone(other.context(), "lone");
  Plain& d = lone.createObject("o").addComponent<Plain>();
  EXPECT_EQ(&d.engine(), &other);
  EXPECT_EQ(d.service<Counter>(), nullptr);
}

TEST(ComponentWithoutEngine, FindsNoServiceWhenDetachedOrOverABareContext) {
  auto detached = makeComponent<Plain>();
  EXPECT_EQ(detached->service<Engine>(), nullptr);
  EXPECT_EQ(detached->service<Counter>(), nullptr);

  // A context made by hand has no engine behind it, so even the lookup of Engine finds nothing.
  Context context;
  Scene scene(context, "loose");
  Plain& c = scene.createObject("o").addComponent<Plain>();
  EXPECT_EQ(c.service<Engine>(), nullptr);
  EXPECT_EQ(c.service<Counter>(), nullptr);
}

TEST(ComponentWithoutEngineDeathTest, AskingForTheEngineSaysWhatIsMissing) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out in this build";
#else
  auto detached = makeComponent<Plain>();
  // The statement runs in a child process, and the text must match what that process prints as it
  // dies.
  EXPECT_DEATH(static_cast<void>(detached->engine()), "attached to no scene object");
  Context context;
  Scene scene(context, "loose");
  Plain& c = scene.createObject("o").addComponent<Plain>();
  EXPECT_DEATH(static_cast<void>(c.engine()), "belongs to no engine");
#endif
}

}  // namespace
}  // namespace platform::test
