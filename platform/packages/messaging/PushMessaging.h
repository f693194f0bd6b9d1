// PushMessaging: the client of the push-messaging service, owned by the engine (added by
// installPackages). It raises tokenReceived when the service hands this installation a new
// registration token and messageReceived for every incoming message. What arrives (from its
// transport, or scripted by a test or a tour through deliverToken and deliverMessage) is
// queued and raised at the start of the next frame's input phase, in arrival order, so
// handlers always run at the same point of a frame and never inside the call that
// delivered. An event that nobody listens to yet stays queued until someone subscribes;
// events of the other kind pass it meanwhile. The client keeps the token only until it has
// been raised and never writes it anywhere. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/packages/messaging/PushMessage.h"

namespace platform {

class PushTransport;

class PushMessaging {
 public:
  Notification<const std::string&> tokenReceived;
  Notification<const PushMessage&> messageReceived;

  void deliverToken(std::string token);
  void deliverMessage(PushMessage message);

  // Events waiting to be raised.
  std::size_t pendingCount() const { return pending_.size(); }

  // The transport polled at each dispatch, not owned; null: none (only scripted deliveries).
  void setTransport(PushTransport* transport) { transport_ = transport; }
  PushTransport* transport() const { return transport_; }

  // Polls the transport, then raises what was queued before this call; events queued by its
  // handlers wait for the next call. The engine calls it in the input phase.
  void dispatch();

 private:
  struct Token {
    std::string value;
  };
  using Event = std::variant<Token, PushMessage>;

  PushTransport* transport_ = nullptr;
  std::vector<Event> pending_;
};

}  // namespace platform
