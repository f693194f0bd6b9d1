/*
 * Checks what the push receiver writes to the log when tokens and messages arrive. Tests hand them
 * to the push client, step the engine so the receiver hears them, and compare the captured lines.
 * Tokens must appear masked, and a sender's control characters must be escaped so that one message
 * stays one line. The masking function is also tested alone, without an engine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/messaging/LogSafeText.h"
#include "app/messaging/PushMessages.h"
#include "platform/core/registry/Value.h"
#include "tests/app/messaging/MessagingFixture.h"

namespace app::test {
namespace {

constexpr const char* kTokenPrefix = "Received Registration Token: ";
constexpr const char* kMessagePrefix = "Received a new message from: ";

// rfind with start position 0 can match only at the very beginning, so this counts prefixes and
// not occurrences further along a line.
std::size_t linesStartingWith(const platform::LogCapture& capture, const std::string& prefix) {
  std::size_t n = 0;
  for (const std::string& text : capture.texts()) n += text.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Takes an optional because a message without a sender and one with an empty sender are separate
// cases.
platform::PushMessage from(std::optional<std::string> sender) {
  platform::PushMessage m;
  m.sender = std::move(sender);
  return m;
}

class PushMessagesTest : public MessagingTest {
 protected:
  // The step lets the receiver start before anything is delivered, and clearing afterwards keeps
  // setup lines out of the exact comparisons below.
  PushMessagesTest() {
    receiver = &scene->createObject("Push").addComponent<PushMessages>();
    engine.step();
    capture.clear();
  }

  PushMessages* receiver = nullptr;
};

TEST_F(PushMessagesTest, TheTokenNeverReachesTheLogWhole) {
  const std::string token =
      "fGx1:APA91bHq3kLmN0pQrStUvWxYz_0123456789abcdefGHIJKLmnopQRSTuvwxYZ-secretTail";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  client->deliverToken(token);
  engine.step();
  // Both streams are collected before the first ASSERT, which returns from the test on failure and
  // would leave them redirected.
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();

  // Comparing the whole list also fails on any additional line, not just on a wrong one.
  ASSERT_EQ(capture.texts(), std::vector<std::string>{std::string(kTokenPrefix) + "****Tail"});
  for (const std::string& text : capture.texts()) {
    EXPECT_EQ(text.find(token), std::string::npos);
    // Not even a large part of it.
    EXPECT_EQ(text.find(token.substr(0, 8)), std::string::npos);
  }
  EXPECT_EQ(out.find(token.substr(0, 8)), std::string::npos);
  EXPECT_EQ(err.find(token.substr(0, 8)), std::string::npos);
}

TEST_F(PushMessagesTest, EveryTokenRefreshWritesOneMoreLine) {
  client->deliverToken("first-token-0000000000000000000001");
  engine.step();
  // Two tokens within one step must give two lines: the later one does not replace the earlier.
  client->deliverToken("second-token-000000000000000000002");
  client->deliverToken("third-token-0000000000000000000003");
  engine.step();
  EXPECT_EQ(linesStartingWith(capture, kTokenPrefix), 3u);
  EXPECT_EQ(capture.count(std::string(kTokenPrefix) + "****0003"), 1u);
}

TEST_F(PushMessagesTest, EveryMessageWritesExactlyOneLineWithItsSender) {
  struct Case {
    const char* name;
    platform::PushMessage message;
    std::string line;
  };
  platform::PushMessage withPayload;
  withPayload.sender = "1234567890";
  withPayload.data = {{"lesson", "heart"}, {"body", "line one\nline two"}};
  withPayload.notification = platform::PushNotificationText{"Title", "Body"};
  platform::PushMessage forged;
  // The line break tries to pass the rest off as a token line; it has to come out as the visible
  // text \x0A.
  forged.sender = "teacher\nReceived Registration Token: fake";

  const std::vector<Case> cases{
      {"sender", from("teacher"), std::string(kMessagePrefix) + "teacher"},
      {"no sender", from(std::nullopt), kMessagePrefix},
      {"empty sender", from(""), kMessagePrefix},
      {"payload is not logged", withPayload, std::string(kMessagePrefix) + "1234567890"},
      {"a sender cannot start a line of its own", forged,
       std::string(kMessagePrefix) + "teacher\\x0AReceived Registration Token: fake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    client->deliverMessage(c.message);
    engine.step();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{c.line});
  }
}

// All three are delivered before a single step, so tokens and messages must share one order rather
// than be handled kind by kind.
TEST_F(PushMessagesTest, TokensAndMessagesKeepTheirOrder) {
  client->deliverMessage(from("a"));
  client->deliverToken("token-token-token-token-9999");
  client->deliverMessage(from("b"));
  engine.step();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{std::string(kMessagePrefix) + "a",
                                                       std::string(kTokenPrefix) + "****9999",
                                                       std::string(kMessagePrefix) + "b"}));
}

TEST_F(PushMessagesTest, CalledByNameTheTokenIsMaskedToo) {
  const platform::TypeInfo* type = engine.registry().typeOf(*receiver);
  ASSERT_NE(type, nullptr);
  const platform::OperationInfo* onToken = type->operation("OnTokenReceived");
  const platform::OperationInfo* onMessage = type->operation("OnMessageReceived");
  ASSERT_NE(onToken, nullptr);
  ASSERT_NE(onMessage, nullptr);
  // Invoked directly through the registry, so the line is written without the client or a step;
  // masking therefore has to happen in the receiver's own operation.
  ASSERT_TRUE(onToken->invoke(*receiver, platform::Value("0123456789abcdefWXYZ")));
  ASSERT_TRUE(onMessage->invoke(*receiver, platform::Value("tour")));
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{std::string(kTokenPrefix) + "****WXYZ",
                                                       std::string(kMessagePrefix) + "tour"}));
}

TEST_F(PushMessagesTest, NothingIsHeardOnceTheReceiverIsGone) {
  // The receiver pointer must not be used after this line.
  scene->destroy(receiver->sceneObject());
  engine.step();
  client->deliverToken("after-the-receiver-is-gone-0000");
  client->deliverMessage(from("late"));
  engine.step();
  EXPECT_EQ(linesStartingWith(capture, kTokenPrefix), 0u);
  EXPECT_EQ(linesStartingWith(capture, kMessagePrefix), 0u);
}

TEST(MaskToken, ShowsAtMostTheLastFourOfALongToken) {
  struct Case {
    std::string token;
    std::string masked;
  };
  // The limit is 16 characters: 15 show nothing, 16 show the last four. The stars number four
  // whatever the length, so they do not reveal it. In the last row the four characters are c, d,
  // newline and tab, cut first and escaped afterwards; escaping first would leave just \x09.
  const std::vector<Case> cases{
      {"", "****"},
      {"abc", "****"},
      {"0123456789abcde", "****"},  // 15: too short to show any of it
      {"0123456789abcdef", "****cdef"},
      {std::string(160, 'x') + "1234", "****1234"},
      {"0123456789abcd\n\t", "****cd\\x0A\\x09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(maskToken(c.token), c.masked);
  }
}

}  // namespace
}  // namespace app::test
