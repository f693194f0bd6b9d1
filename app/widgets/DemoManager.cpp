#include "app/widgets/DemoManager.h"

#include <cstddef>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/core/registry/Value.h"
#include "platform/runtime/Engine.h"

namespace app {

void DemoManager::describe(platform::TypeBuilder<DemoManager>& t) {
  t.name("DemoManager");
  t.field("panels", &DemoManager::panels);
  t.field("currentPanelIndex", &DemoManager::currentPanelIndex);
  t.field("currentPanel", &DemoManager::currentPanel);
  t.field("canvasGroup", &DemoManager::canvasGroup, platform::FieldAccess::Code);
  t.field("fadeOut", &DemoManager::fadeOut, platform::FieldAccess::Code);
  t.field("fadeIn", &DemoManager::fadeIn, platform::FieldAccess::Code);
  t.field("fadeFactor", &DemoManager::fadeFactor);
  t.operation("ChangePanel", &DemoManager::ChangePanel);
  t.operation("ChangePage", &DemoManager::ChangePage);
}

bool DemoManager::isPage(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < panels.size() &&
         static_cast<bool>(panels[static_cast<std::size_t>(index)]);
}

void DemoManager::ChangePanel(int newPage) {
  // A bad index would otherwise hide the shown page and leave none in its place.
  if (!isPage(newPage)) return;
  // The page shown asks for nothing, also while it is still fading out.
  if (newPage == currentPanelIndex) return;
  if (changing_) {
    if (newPage == target_) {
      queued_.reset();
    } else {
      queued_ = newPage;
    }
    return;
  }
  // The routine marks the change itself in its first step, which runs at once.
  // A failure (an inactive object) is logged by the engine; no change starts then.
  static_cast<void>(startRoutine("ChangePage", platform::Value(newPage)));
}

void DemoManager::takeGroupOf(const platform::Ref<platform::SceneObject>& page, float value) {
  canvasGroup =
      page ? platform::Ref<platform::CanvasGroup>(page->getComponent<platform::CanvasGroup>())
           : platform::Ref<platform::CanvasGroup>();
  if (canvasGroup) canvasGroup->setAlpha(value);
}

platform::Routine DemoManager::ChangePage(int newPage) {
  // Started by name from elsewhere while a change runs (or with a bad index): take the
  // same road as ChangePanel, so two changes never share the fade state.
  if (changing_ || !isPage(newPage)) {
    ChangePanel(newPage);
    co_return;
  }
  changing_ = true;
  target_ = newPage;

  takeGroupOf(currentPanel, 1.0f);
  fadeOut = true;
  fadeIn = false;
  // A page without an opacity control has nothing to fade: it is swapped at once.
  while (canvasGroup && alpha() > 0.0f) co_await platform::NextFrame{};

  if (currentPanel) currentPanel->setActive(false);
  fadeOut = false;
  fadeIn = true;
  currentPanelIndex = newPage;
  currentPanel = isPage(newPage) ? panels[static_cast<std::size_t>(newPage)]
                                 : platform::Ref<platform::SceneObject>();
  if (currentPanel) currentPanel->setActive(true);
  takeGroupOf(currentPanel, 0.0f);
  while (canvasGroup && alpha() < 1.0f) co_await platform::NextFrame{};

  if (canvasGroup) canvasGroup->setAlpha(1.0f);
  fadeIn = false;
  co_await platform::NextFrame{};

  changing_ = false;
  if (queued_) {
    const int next = *queued_;
    queued_.reset();
    ChangePanel(next);
  }
}

void DemoManager::update() {
  if (!canvasGroup || (!fadeOut && !fadeIn)) return;
  const float change = fadeFactor * engine().clock().deltaTime();
  if (fadeOut) canvasGroup->setAlpha(canvasGroup->alpha() - change);
  if (fadeIn) canvasGroup->setAlpha(canvasGroup->alpha() + change);
}

void DemoManager::onDisable() {
  // Without the per-frame fades a running change could never end: stop it and leave the
  // page it reached shown fully rather than half faded.
  if (!changing_) return;
  stopAllRoutines();
  changing_ = false;
  queued_.reset();
  fadeOut = false;
  fadeIn = false;
  if (canvasGroup) canvasGroup->setAlpha(1.0f);
}

}  // namespace app
