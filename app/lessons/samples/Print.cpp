/*
 * Raises the hit event when a key or mouse button goes down. start fills the event only when it is
 * absent, so listeners from the scene data survive, and update does nothing while there is no
 * event.
 */
#include "app/lessons/samples/Print.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"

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
  platform::Input* input = service<platform::Input>();
  if (input == nullptr || !input->anyKeyDown() || !m_MyEvent) return;
  m_MyEvent->invoke(HitEventArgs(50.0f, false));
}

}  // namespace app
