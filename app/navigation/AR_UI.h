// AR_UI: the Home and quit buttons of a lesson's interface. Starting it hands the frame rate
// back to the platform's default; Home unloads the active scene unless it is the intro
// (build index 0), and the hub's menu comes back on the unload notice. When the active scene
// is the only one open (an AR level has replaced the hub), Home loads the hub in its place.
// Quitting clears the intro setting. Owned by its scene object; main thread only.
#pragma once

#include "app/navigation/NewMenuManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/runtime/scenes/AsyncOperation.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class AR_UI : public platform::Component {
 public:
  static constexpr const char* kIntroSetting = "DONT_PLAY_INTRO";

  static void describe(platform::TypeBuilder<AR_UI>& t);

  platform::Ref<NewMenuManager> mm;  // the hub's menu; kept for the scene data only

  void HomeBtn();
  void ExitApplication();

  void start() override;
  void onApplicationQuit() override;

 private:
  platform::AsyncOperationPtr homeLoad_;  // the hub asked for by Home, while it comes
};

}  // namespace app
