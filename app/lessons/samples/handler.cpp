/*
 * Turns a received hit into one log line built from the IsDead flag alone; the damage is not
 * written.
 */
#include "app/lessons/samples/handler.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void handler::describe(platform::TypeBuilder<handler>& t) {
  t.name("handler");
  t.operation("HandleDeath", &handler::HandleDeath);
}

void handler::HandleDeath(const HitEventArgs& args) {
  log().info(std::string("player die :( ") + (args.IsDead ? "True" : "False"));
}

}  // namespace app
