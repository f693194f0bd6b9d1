#include "app/navigation/JSONResponse.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

namespace app {

namespace {
constexpr int kHubBuildIndex = 1;
}

void JSONResponse::describe(platform::TypeBuilder<JSONResponse>& t) {
  t.name("JSONResponse");
  t.field("videoPlayer", &JSONResponse::videoPlayer);
  t.operation("OnClickExitApp", &JSONResponse::OnClickExitApp);
}

void JSONResponse::start() {
  platform::Engine* engine = platform::Engine::of(*this);
  if (engine == nullptr || !videoPlayer) return;
  // Any other value, or none, leaves the player as the scene data set it.
  if (engine->settings().getInt(kIntroKey, 0) == 1) videoPlayer->setEnabled(true);
}

void JSONResponse::update() {
  platform::Engine* engine = platform::Engine::of(*this);
  if (engine == nullptr) return;
  const auto* input = engine->service<platform::Input>();
  if (input == nullptr) return;
  const bool held = input->primaryPointerHeld();
  if (held && videoPlayer) videoPlayer->Stop();
  // The skip waits for the release, so a quit control pressed on the intro still gets its
  // click (clicks land on release) and wins over the skip.
  if (!held && pointerWasHeld_ && !skipRequested_ && !engine->application().quitRequested()) {
    skipRequested_ = true;
    engine->scenes().loadScene(kHubBuildIndex, platform::LoadSceneMode::Single);
  }
  pointerWasHeld_ = held;
}

void JSONResponse::OnClickExitApp() {
  if (platform::Engine* engine = platform::Engine::of(*this)) engine->application().quit();
}

void JSONResponse::onApplicationQuit() {
  platform::Engine* engine = platform::Engine::of(*this);
  if (engine == nullptr) return;
  // The store logs a failed save itself; there is no one left to tell.
  static_cast<void>(engine->settings().deleteKey(kIntroKey));
}

}  // namespace app
