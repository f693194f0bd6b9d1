/*
 * Checks the path of a hit from input to log: Print raises m_MyEvent in the frame a key or mouse
 * button goes down, and HandleDeath on the handler logs a line built from the arguments. The
 * fixture creates both components but leaves them unconnected. A test that wants the handler
 * reached calls bind before its first step, so that the sender finds an event when it starts and
 * keeps it instead of making an empty one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/lessons/samples/CustomEvents.h"
#include "app/lessons/samples/HitEventArgs.h"
#include "app/lessons/samples/Player.h"
#include "app/lessons/samples/Print.h"
#include "app/lessons/samples/handler.h"
#include "platform/input/Key.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

constexpr const char* kLine = "player die :( False";

class HitEventTest : public GuideTest {
 protected:
  HitEventTest() {
    listener = &object("Handler").addComponent<handler>();
    sender = &object("Sender").addComponent<Print>();
  }

  // Binds the handler to the sender's event as scene data does, passing the event's value.
  void bind() {
    const platform::FieldInfo* field = engine.registry().find("Print")->field("m_MyEvent");
    // A failed ASSERT_ returns from bind but not from the calling test, which would carry on with
    // the event unbound.
    ASSERT_NE(field, nullptr);
    // The outer list holds one entry per call, hence the single persistent call counted after the
    // first step in the test that binds.
    const platform::Value calls(platform::Value::List{platform::Value(platform::Value::List{
        platform::Value(platform::Ref<platform::Object>(listener)), platform::Value("HandleDeath"),
        platform::Value(), platform::Value(true)})});
    ASSERT_TRUE(field->set(*sender, calls));
  }

  handler* listener = nullptr;
  Print* sender = nullptr;
};

TEST_F(HitEventTest, TheRecordsAndTheEventKeepTheirShape) {
  const HitEventArgs args(25.0f, true);
  EXPECT_EQ(args.damage, 25.0f);
  EXPECT_TRUE(args.IsDead);
  EXPECT_EQ(fieldsOf("Print"), (std::vector<std::string>{"m_MyEvent"}));
  EXPECT_TRUE(fieldsOf("handler").empty());
  const platform::OperationInfo* op = engine.registry().find("handler")->operation("HandleDeath");
  ASSERT_NE(op, nullptr);
  // HandleDeath takes its argument as a record, which is why a call by name has to pass an encoded
  // HitEventArgs.
  EXPECT_EQ(op->argument, platform::ValueType::Record);

  Player player;
  const platform::Value data(platform::Value::Record{{"health", platform::Value(80.0f)},
                                                     {"name", platform::Value("Sami")}});
  ASSERT_TRUE(platform::ValueCodec<Player>::decode(data, player));
  EXPECT_EQ(player.health, 80.0f);
  EXPECT_EQ(player.name, "Sami");
  EXPECT_EQ(platform::ValueCodec<Player>::encode(player), data);

  CustomEvents fresh;
  EXPECT_EQ(fresh.listenerCount(), 0u);
  EXPECT_TRUE(fresh.persistentCalls().empty());
}

TEST_F(HitEventTest, AnAbsentEventIsMadeEmptyWhenTheSenderStarts) {
  EXPECT_FALSE(sender->m_MyEvent.has_value());
  engine.step();
  ASSERT_TRUE(sender->m_MyEvent.has_value());
  EXPECT_TRUE(sender->m_MyEvent->persistentCalls().empty());
  device().pressKey(platform::Key::Space);
  engine.step();
  // The key press does reach a sender with an event, but that event has no calls to make, so the
  // log stays empty.
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(HitEventTest, EveryKeyOrButtonGoingDownReachesTheListenerOnce) {
  bind();
  engine.step();
  ASSERT_TRUE(sender->m_MyEvent.has_value());
  EXPECT_EQ(sender->m_MyEvent->persistentCalls().size(), 1u);  // the scene's event was kept
  std::vector<HitEventArgs> heard;
  // This second listener is added at run time beside the bound one and keeps the arguments
  // themselves, which the log line shows only in part.
  sender->m_MyEvent->addListener([&](HitEventArgs a) { heard.push_back(a); });

  device().pressKey(platform::Key::Space);
  device().pressKey(platform::Key::A);  // two at once: one frame, one raise
  engine.step();
  EXPECT_EQ(capture.count(kLine), 1u);
  for (int i = 0; i < 5; ++i) engine.step();  // held: no more
  EXPECT_EQ(capture.count(kLine), 1u);
  device().pressMouse(0);
  engine.step();
  EXPECT_EQ(capture.count(kLine), 2u);
  device().releaseKey(platform::Key::Space);
  engine.step();
  EXPECT_EQ(capture.count(kLine), 2u);

  // One entry stands for the two keys pressed together and one for the mouse button, matching the
  // two logged lines.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].damage, 50.0f);
  EXPECT_FALSE(heard[0].IsDead);
}

TEST_F(HitEventTest, AFatalHitReadsTrue) {
  listener->HandleDeath(HitEventArgs(100.0f, true));
  EXPECT_TRUE(capture.contains("player die :( True"));
  // The direct call above logged True, so the False line can come only from this call by name.
  call(*listener, "HandleDeath", platform::ValueCodec<HitEventArgs>::encode({1.0f, false}));
  EXPECT_TRUE(capture.contains(kLine));
}

}  // namespace
}  // namespace app::test
