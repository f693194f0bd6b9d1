/*
 * Checks that push tokens and messages are queued on delivery and raised to their subscribers in
 * the input phase of a frame. Both kinds share one arrival order; a step first polls the
 * transport, if one is set, then raises the events that have a live listener of their kind and
 * keeps the others. Handlers write to the journal, so its content shows what was raised and in
 * which order.
 */
#include <string>
#include <vector>

#include "PackagesFixture.h"
#include "platform/packages/messaging/PushTransport.h"

namespace platform::test {
namespace {

// Writes its per-frame call to the journal, so events can be placed within the frame.
class FrameMarker : public Component {
 public:
  Journal* journal = nullptr;
  // Does not check for null, so the journal must be set before the first step.
  void update() override { journal->push_back("update"); }
};

class PushMessagingTest : public PackagesTest {
 protected:
  // Subscribes to both kinds and prefixes each entry with its kind. Tests about a missing listener
  // subscribe on their own instead, since an event without one stays queued.
  void listen() {
    messaging().tokenReceived.subscribe(
        [this](const std::string& token) { journal.push_back("token " + token); });
    messaging().messageReceived.subscribe(
        [this](const PushMessage& m) { journal.push_back("message " + m.senderOrEmpty()); });
  }
  // Sets only the sender; the data and the notification stay empty.
  static PushMessage from(std::string sender) {
    PushMessage m;
    m.sender = std::move(sender);
    return m;
  }
};

TEST_F(PushMessagingTest, RaisesInArrivalOrderAtTheNextInputPhase) {
  open("lesson").createObject("marker").addComponent<FrameMarker>().journal = &journal;
  listen();
  // The two kinds alternate, so raising them kind by kind would show as a changed order in the
  // journal.
  messaging().deliverToken("t1");
  messaging().deliverMessage(from("a"));
  messaging().deliverToken("t2");
  messaging().deliverMessage(from("b"));
  // The listeners are already in place, yet delivery alone must raise nothing.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(messaging().pendingCount(), 4u);

  engine.step();
  // "update" comes last because the input phase runs before the components' updates in the same
  // frame.
  EXPECT_EQ(journal, (Journal{"token t1", "message a", "token t2", "message b", "update"}));
  EXPECT_EQ(messaging().pendingCount(), 0u);
}

// Hands over what it was given at its next poll, as a network transport would.
class QueuedTransport : public PushTransport {
 public:
  std::vector<std::string> tokens;
  int polls = 0;
  void poll(PushMessaging& messaging) override {
    ++polls;
    // Hands over the strings by move. Without the clear() that follows, the next poll would
    // deliver the moved-from strings again.
    for (std::string& t : tokens) messaging.deliverToken(std::move(t));
    tokens.clear();
  }
};

TEST_F(PushMessagingTest, TheTransportIsPolledOnceAFrameBeforeTheQueueIsRaised) {
  open("lesson").createObject("marker").addComponent<FrameMarker>().journal = &journal;
  listen();
  QueuedTransport transport;
  // The client is given a plain pointer to a local, so the test sets it back to null before the
  // transport goes out of scope.
  messaging().setTransport(&transport);
  messaging().deliverToken("scripted");
  transport.tokens = {"t1", "t2"};
  engine.step();
  // What the transport hands over joins the queue after what was there and is raised at once.
  EXPECT_EQ(journal, (Journal{"token scripted", "token t1", "token t2", "update"}));
  engine.step();
  EXPECT_EQ(transport.polls, 2);

  messaging().setTransport(nullptr);
  // Without a poll this token stays in the transport: it is neither raised nor counted as pending.
  transport.tokens = {"unheard"};
  engine.step();
  EXPECT_EQ(transport.polls, 2);
  EXPECT_EQ(messaging().pendingCount(), 0u);
}

TEST_F(PushMessagingTest, WhatHandlersDeliverWaitsForTheNextFrame) {
  listen();
  messaging().messageReceived.subscribe([this](const PushMessage& m) {
    // Delivers while the queue is being raised. The echo has to wait a frame, so a handler that
    // answers messages cannot keep one frame going without end; the test on the sender stops the
    // echo from being answered in turn.
    if (m.sender == "first") messaging().deliverMessage(from("echo"));
  });
  messaging().deliverMessage(from("first"));
  engine.step();
  EXPECT_EQ(journal, (Journal{"message first"}));
  engine.step();
  EXPECT_EQ(journal, (Journal{"message first", "message echo"}));
}

TEST_F(PushMessagingTest, SubscribersTiedToDestroyedOwnersAreSkipped) {
  Scene& scene = open("lesson");
  SceneObject& gone = scene.createObject("gone");
  SceneObject& stays = scene.createObject("stays");
  // Tied to an owner, so the subscription lapses with the object and nobody has to unsubscribe.
  messaging().messageReceived.subscribe(gone.transform(), "OnMessageReceived",
                                        [this](const PushMessage&) { journal.push_back("gone"); });
  messaging().messageReceived.subscribe(stays.transform(), "OnMessageReceived",
                                        [this](const PushMessage&) { journal.push_back("stays"); });
  scene.destroy(gone);
  // Lets a whole frame pass after destroy() before the message is delivered.
  engine.step();

  messaging().deliverMessage(from("x"));
  engine.step();
  EXPECT_EQ(journal, (Journal{"stays"}));
}

TEST_F(PushMessagingTest, EventsWaitForAListenerOfTheirKind) {
  messaging().messageReceived.subscribe(
      [this](const PushMessage& m) { journal.push_back("message " + m.senderOrEmpty()); });
  messaging().deliverToken("t1");
  messaging().deliverMessage(from("a"));
  messaging().deliverToken("t2");
  engine.step();
  EXPECT_EQ(journal, (Journal{"message a"}));  // the tokens do not hold the message back
  // The tokens are kept, not dropped, and are raised in their old order once a token listener
  // subscribes.
  EXPECT_EQ(messaging().pendingCount(), 2u);

  messaging().tokenReceived.subscribe(
      [this](const std::string& token) { journal.push_back("token " + token); });
  engine.step();
  EXPECT_EQ(journal, (Journal{"message a", "token t1", "token t2"}));
}

TEST_F(PushMessagingTest, AListenerWhoseOwnerIsGoneCountsAsNone) {
  Scene& scene = open("lesson");
  SceneObject& gone = scene.createObject("gone");
  messaging().tokenReceived.subscribe(gone.transform(), "OnTokenReceived",
                                      [this](const std::string&) { journal.push_back("gone"); });
  scene.destroy(gone);
  engine.step();
  messaging().deliverToken("t1");
  engine.step();
  EXPECT_TRUE(journal.empty());
  // If the lapsed subscription still counted as a listener, the token would leave the queue
  // without anyone hearing it.
  EXPECT_EQ(messaging().pendingCount(), 1u);
}

TEST_F(PushMessagingTest, MessagesArriveWhole) {
  std::vector<PushMessage> received;
  // Copies each message, as the reference need not stay valid after the handler returns.
  messaging().messageReceived.subscribe([&](const PushMessage& m) { received.push_back(m); });
  PushMessage full = from("sender-1");
  full.data = {{"lesson", "volcano"}, {"level", "2"}};
  full.notification = PushNotificationText{"New lesson", "The volcano is ready"};
  messaging().deliverMessage(full);
  // The other extreme, with nothing set: the missing sender must stay missing, and only
  // senderOrEmpty() turns it into an empty string.
  messaging().deliverMessage(PushMessage{});
  engine.step();

  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].sender, "sender-1");
  EXPECT_EQ(received[0].data, full.data);
  ASSERT_TRUE(received[0].notification.has_value());
  EXPECT_EQ(received[0].notification->title, "New lesson");
  EXPECT_EQ(received[0].notification->body, "The volcano is ready");
  EXPECT_FALSE(received[1].sender.has_value());
  EXPECT_EQ(received[1].senderOrEmpty(), "");
  EXPECT_TRUE(received[1].data.empty());
  EXPECT_FALSE(received[1].notification.has_value());
}

TEST_F(PushMessagingTest, TheClientNeverWritesTheToken) {
  listen();
  // Long and distinctive, so a match in the captured log would have to come from the token.
  const std::string secret = "fcm-token-0123456789abcdef";
  messaging().deliverToken(secret);
  engine.step();
  // Shows first that the token was raised at all; without that, its absence from the log would
  // prove nothing.
  EXPECT_EQ(journal, (Journal{"token " + secret}));
  EXPECT_FALSE(capture.containsSubstring(secret));
}

TEST_F(PushMessagingTest, InstallingTwiceKeepsOneClientAndOneDelivery) {
  // Kept as an address, so the comparison after the second install shows whether the service was
  // replaced.
  PushMessaging* first = &messaging();
  AssetCatalogue* catalogue = engine.service<AssetCatalogue>();
  installPackages(engine);
  EXPECT_EQ(&messaging(), first);
  EXPECT_EQ(engine.service<AssetCatalogue>(), catalogue);
  listen();
  messaging().deliverToken("t1");
  engine.step();
  // A second client, or a second hook into the frame, could show here as a repeated entry.
  EXPECT_EQ(journal, (Journal{"token t1"}));
}

}  // namespace
}  // namespace platform::test
