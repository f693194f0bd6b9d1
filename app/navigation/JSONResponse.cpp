#include "app/navigation/JSONResponse.h"

#include "app/navigation/BuildIndices.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

namespace app {

void JSONResponse::describe(platform::TypeBuilder<JSONResponse>& t) {
  t.name("JSONResponse");
  t.field("videoPlayer", &JSONResponse::videoPlayer);
  t.operation("OnClickExitApp", &JSONResponse::OnClickExitApp);
}

void JSONResponse::start() {
  if (!videoPlayer) return;
  // Any other value, or none, leaves the player as the scene data set it.
  if (engine().settings().getInt(kIntroKey, 0) == 1) videoPlayer->setEnabled(true);
}

void JSONResponse::update() {
  const auto* input = service<platform::Input>();
  if (input == nullptr) return;
  const bool held = input->primaryPointerHeld();
  if (held && videoPlayer) videoPlayer->stop();
  // The skip waits for the release, so a quit control pressed on the intro still gets its
  // click (clicks land on release) and wins over the skip.
  if (!held && pointerWasHeld_ && !skipRequested_ && !engine().application().quitRequested()) {
    skipRequested_ = true;
    engine().scenes().loadScene(kHubBuildIndex, platform::LoadSceneMode::Single);
  }
  pointerWasHeld_ = held;
}

void JSONResponse::OnClickExitApp() {
  engine().application().quit();
}

void JSONResponse::onApplicationQuit() {
  // The store logs a failed save itself; there is no one left to tell.
  static_cast<void>(engine().settings().deleteKey(kIntroKey));
}

}  // namespace app
