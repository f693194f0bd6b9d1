/*
 * Adds the navigation types one by one to an engine's registry. The registry itself tells whether
 * this was done before: TopicMenuData goes in first and serves as the mark, so a second call with
 * the same engine adds nothing.
 */
#include "app/navigation/Navigation.h"

#include "app/navigation/AR_UI.h"
#include "app/navigation/Beta_SceneManger.h"
#include "app/navigation/DelayTransitions.h"
#include "app/navigation/ExitApp.h"
#include "app/navigation/JSONResponse.h"
#include "app/navigation/MenuManager.h"
#include "app/navigation/NewMenuManager.h"
#include "app/navigation/QuitAppMainMenu.h"
#include "app/navigation/ResetScrollPosition.h"
#include "app/navigation/SceneOrientation.h"
#include "app/navigation/Topic.h"
#include "app/navigation/VideoIntro.h"
#include "app/navigation/swipe_menu.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installNavigation(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // The string must stay the name TopicMenuData is registered under, or a repeated call would go
  // on to add the types again.
  if (registry.find("TopicMenuData") != nullptr) return;
  registry.add<TopicMenuData>();
  registry.add<swipe_menu>();
  registry.add<NewMenuManager>();
  registry.add<AR_UI>();
  registry.add<MenuManager>();
  registry.add<VideoIntro>();
  registry.add<JSONResponse>();
  registry.add<SceneOrientation>();
  registry.add<ExitApp>();
  registry.add<QuitAppMainMenu>();
  registry.add<Beta_SceneManger>();
  registry.add<ResetScrollPosition>();
  registry.add<DelayTransitions>();
}

}  // namespace app
