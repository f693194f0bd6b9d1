/*
 * Logs push notifications that arrive by two routes: the client subscriptions made in start, and
 * operations called by name. Both routes end in the same two handlers, which mask the token or
 * escape the sender before it joins the log line. The handlers ignore their client argument, so
 * the null passed by the named route makes no difference.
 */
#include "app/messaging/PushMessages.h"

#include "app/messaging/LogSafeText.h"
#include "platform/core/Log.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void PushMessages::describe(platform::TypeBuilder<PushMessages>& t) {
  t.name("PushMessages");
  // By name only the token and the sender can be passed.
  t.operation("OnTokenReceived",
              [](PushMessages& self, std::string token) { self.OnTokenReceived(nullptr, token); });
  t.operation("OnMessageReceived", [](PushMessages& self, std::string from) {
    platform::PushMessage message;
    // The handler reads only the sender, so nothing else in the message needs filling.
    message.sender = std::move(from);
    self.OnMessageReceived(nullptr, message);
  });
}

void PushMessages::start() {
  platform::PushMessaging* client = service<platform::PushMessaging>();
  // Without a messaging service nothing is subscribed, but the named operations still work.
  if (client == nullptr) return;
  client->tokenReceived.subscribe(*this, "OnTokenReceived", [this, client](const std::string& t) {
    OnTokenReceived(client, t);
  });
  client->messageReceived.subscribe(
      *this, "OnMessageReceived",
      [this, client](const platform::PushMessage& m) { OnMessageReceived(client, m); });
}

void PushMessages::OnTokenReceived(platform::PushMessaging* /*sender*/, const std::string& token) {
  log().info("Received Registration Token: " + maskToken(token));
}

void PushMessages::OnMessageReceived(platform::PushMessaging* /*sender*/,
                                     const platform::PushMessage& e) {
  log().info("Received a new message from: " + escapeControlCharacters(e.senderOrEmpty()));
}

}  // namespace app
