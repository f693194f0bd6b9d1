// PushTransport: where the push-messaging client gets what the service sent (a network
// connection, a broker). The client polls it once a frame in the input phase, before it raises
// its queue, and the transport hands over what arrived since the last poll through
// deliverToken and deliverMessage; work on a thread of the transport's own crosses over in
// that call. Owned by the host that made it; the client only refers to it. Called on the main
// thread only.
#pragma once

namespace platform {

class PushMessaging;

class PushTransport {
 public:
  virtual ~PushTransport() = default;
  // Delivers to `messaging` the tokens and messages that arrived since the last poll.
  virtual void poll(PushMessaging& messaging) = 0;
};

}  // namespace platform
