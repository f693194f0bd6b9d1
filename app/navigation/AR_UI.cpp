#include "app/navigation/AR_UI.h"

#include "app/navigation/BuildIndices.h"

#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void AR_UI::describe(platform::TypeBuilder<AR_UI>& t) {
  t.name("AR_UI");
  t.field("mm", &AR_UI::mm);
  t.operation("HomeBtn", &AR_UI::HomeBtn);
  t.operation("ExitApplication", &AR_UI::ExitApplication);
}

void AR_UI::start() {
  engine().clock().setTargetFrameRate(-1);
}

void AR_UI::HomeBtn() {
  platform::SceneManager& scenes = engine().scenes();
  const platform::Scene* active = scenes.activeScene();
  if (active == nullptr || active->buildIndex() == kIntroBuildIndex) return;
  if (scenes.openScenes().size() == 1) {
    // A level loaded in single mode has replaced the hub, so there is nothing to unload
    // down to: going home brings the hub back in its place. Already on the hub, Home stays.
    // A second press while the hub is on its way asks for nothing more.
    const bool onItsWay = homeLoad_ && !homeLoad_->isDone() && !homeLoad_->failed();
    if (active->buildIndex() != kHubBuildIndex && !onItsWay) {
      homeLoad_ = scenes.loadSceneAsync(kHubBuildIndex, platform::LoadSceneMode::Single);
    }
    return;
  }
  // By handle, not by build index: lesson scenes outside the build list all read −1, and
  // an index would pick whichever of them was opened first.
  (void)scenes.unloadSceneAsync(platform::SceneManager::handleOf(*active));
}

void AR_UI::ExitApplication() {
  engine().application().quit();
}

void AR_UI::onApplicationQuit() {
  (void)engine().settings().deleteKey(kIntroSetting);
}

}  // namespace app
