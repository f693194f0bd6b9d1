#include "platform/packages/messaging/PushMessaging.h"

#include <iterator>
#include <utility>

#include "platform/packages/messaging/PushTransport.h"

namespace platform {

void PushMessaging::deliverToken(std::string token) {
  pending_.emplace_back(Token{std::move(token)});
}

void PushMessaging::deliverMessage(PushMessage message) {
  pending_.emplace_back(std::move(message));
}

void PushMessaging::dispatch() {
  if (transport_ != nullptr) transport_->poll(*this);
  if (pending_.empty()) return;
  std::vector<Event> batch;
  batch.swap(pending_);
  std::vector<Event> held;
  // Once an event of a kind is held, later ones of that kind wait behind it, so each kind
  // keeps its order even when a handler subscribes halfway through.
  bool holdTokens = false;
  bool holdMessages = false;
  for (Event& event : batch) {
    if (const Token* token = std::get_if<Token>(&event)) {
      holdTokens = holdTokens || tokenReceived.count() == 0;
      if (holdTokens) {
        held.push_back(std::move(event));
      } else {
        tokenReceived.raise(token->value);
      }
    } else {
      holdMessages = holdMessages || messageReceived.count() == 0;
      if (holdMessages) {
        held.push_back(std::move(event));
      } else {
        messageReceived.raise(std::get<PushMessage>(event));
      }
    }
  }
  // Held events stay ahead of those that handlers delivered during this dispatch.
  held.insert(held.end(), std::make_move_iterator(pending_.begin()),
              std::make_move_iterator(pending_.end()));
  pending_ = std::move(held);
}

}  // namespace platform
