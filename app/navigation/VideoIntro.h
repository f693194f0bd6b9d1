// VideoIntro: drives the intro scene. When its video player reaches the end of the clip the
// hub scene (build index 1) replaces the intro scene; a quit control bound to it ends the
// application. The player belongs to the scene; the component only refers to it. Main
// thread only.
#pragma once

#include "platform/audio/VideoPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class VideoIntro : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<VideoIntro>& t);

  platform::Ref<platform::VideoPlayer> videoPlayer;

  // End-of-video handler: loads the hub scene in single mode.
  void EndReached(platform::VideoPlayer* source);
  void OnClickExitApp();

  void start() override;
};

}  // namespace app
