// Registers the push-message receiver and the asset-reference example with an engine. The
// packages module (push-messaging client, asset catalogue) is installed by the caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installMessaging(platform::Engine& engine);

}  // namespace app
