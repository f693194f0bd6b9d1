// JSONResponse: the second intro controller. At start it turns the video player on when the
// settings store holds 1 under "DONT_PLAY_INTRO"; while the primary pointer is held the video
// stays stopped, and when that pointer lets go the pupil is taken on to the hub scene (build
// index 1), since a stopped video never reports its end. The end of the video itself does
// nothing. When the application quits the settings key is deleted. The player belongs to the
// scene; the component only refers to it. Main thread only.
#pragma once

#include "platform/audio/VideoPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class JSONResponse : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<JSONResponse>& t);

  static constexpr const char* kIntroKey = "DONT_PLAY_INTRO";

  platform::Ref<platform::VideoPlayer> videoPlayer;

  void OnClickExitApp();

  void start() override;
  void update() override;
  void onApplicationQuit() override;

 private:
  bool pointerWasHeld_ = false;
  bool skipRequested_ = false;
};

}  // namespace app
