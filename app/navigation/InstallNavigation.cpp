/*
 * Sets up the platform on an engine and then hands the navigation components, as one type list, to
 * registerTypes together with the engine's registry and log.
 */
#include "app/navigation/InstallNavigation.h"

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
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installNavigation(platform::Engine& engine) {
  // The platform is installed before any navigation type is registered; a new type goes into the
  // list below, after this call.
  platform::installPlatform(engine);
  platform::registerTypes<TopicMenuData, swipe_menu, NewMenuManager, AR_UI, MenuManager, VideoIntro,
                          JSONResponse, SceneOrientation, ExitApp, QuitAppMainMenu,
                          Beta_SceneManger, ResetScrollPosition, DelayTransitions>(
      engine.registry(), engine.log());
}

}  // namespace app
