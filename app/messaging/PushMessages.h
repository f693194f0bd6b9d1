// PushMessages: listens to the engine's push-messaging client and writes one log line for
// each new registration token (masked: the whole token never reaches the log) and for each
// incoming message (its sender). It shows nothing and sends nothing. Its subscriptions are
// tied to it and end when it goes away. Main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/packages/messaging/PushMessage.h"
#include "platform/packages/messaging/PushMessaging.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class PushMessages : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<PushMessages>& t);

  // sender is the client that raised the notification (null when called by name).
  void OnTokenReceived(platform::PushMessaging* sender, const std::string& token);
  void OnMessageReceived(platform::PushMessaging* sender, const platform::PushMessage& e);

  void start() override;
};

}  // namespace app
