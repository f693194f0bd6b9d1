#include "app/lessons/samples/Print.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

namespace app {

void Print::describe(platform::TypeBuilder<Print>& t) {
  t.name("Print");
  // An absent event reads as one without calls.
  t.property<CustomEvents>(
      "m_MyEvent", [](const Print& p) { return p.m_MyEvent ? *p.m_MyEvent : CustomEvents(); },
      [](Print& p, CustomEvents e) { p.m_MyEvent = std::move(e); });
}

void Print::start() {
  if (!m_MyEvent) m_MyEvent.emplace();
}

void Print::update() {
  platform::Engine* engine = platform::Engine::of(*this);
  platform::Input* input = engine != nullptr ? engine->service<platform::Input>() : nullptr;
  if (input == nullptr || !input->anyKeyDown() || !m_MyEvent) return;
  m_MyEvent->invoke(HitEventArgs(50.0f, false));
}

}  // namespace app
