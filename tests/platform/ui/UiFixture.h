// Shared piece of the interface suites: an engine with the interface installed, a lesson
// scene to build controls in, and helpers that make screen-overlay elements and click.
#pragma once

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InstallInterface.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

class UiTest : public EngineTest {
 protected:
  UiTest() { installInterface(engine); }

  ScriptedInput& script() { return engine.service<Input>()->scripted(); }
  Interface& ui() { return *engine.service<Interface>(); }
  Scene& lesson() {
    if (Scene* s = engine.scenes().findByName("lesson")) return *s;
    return open("lesson", LoadSceneMode::Additive);
  }

  SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
    SceneObject& o = lesson().createObject(name);
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
  }
  // An element with an image whose centre is at `centre` (screen pixels).
  SceneObject& element(SceneObject& parent, const std::string& name, Vec2 centre,
                       Vec2 size = {100, 50}) {
    SceneObject& o = lesson().createObject(name, &parent.transform());
    o.transform().setPosition(Vec3(centre, 0));
    o.addComponent<RectTransform>().size = size;
    o.addComponent<Image>();
    return o;
  }
  Button& button(SceneObject& parent, const std::string& name, Vec2 centre, int& clicks) {
    Button& b = element(parent, name, centre).addComponent<Button>();
    b.onClick.addListener([&clicks] { ++clicks; });
    return b;
  }
  void clickAt(Vec2 p) {
    script().tap(0, p);
    frames(2);
  }
};

}  // namespace platform::test
