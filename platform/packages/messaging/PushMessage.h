// PushMessage: one message that the push-messaging service delivered to this installation:
// who sent it (when the service says), its data payload of string keys and values, and the
// notification text shown by the system, when the message carries one. A plain value.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

struct PushNotificationText {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::optional<std::string> sender;
  std::map<std::string, std::string> data;
  std::optional<PushNotificationText> notification;

  // The sender, or an empty text when the message names none.
  std::string senderOrEmpty() const { return sender.value_or(std::string()); }
};

}  // namespace platform
