/*
 * Leaves the intro scene by one of two ways. On start the component subscribes to its player's end
 * event, whose handler loads the hub scene in place of this one; without a player nothing is
 * subscribed. The quit operation ends the application instead.
 */
#include "app/navigation/VideoIntro.h"

#include "app/navigation/BuildIndices.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void VideoIntro::describe(platform::TypeBuilder<VideoIntro>& t) {
  t.name("VideoIntro");
  t.field("videoPlayer", &VideoIntro::videoPlayer);
  t.operation("EndReached", &VideoIntro::EndReached);
  t.operation("OnClickExitApp", &VideoIntro::OnClickExitApp);
}

void VideoIntro::start() {
  if (!videoPlayer) return;
  videoPlayer->endReached.subscribe(*this, "EndReached",
                                    [this](platform::VideoPlayer& source) { EndReached(&source); });
}

void VideoIntro::EndReached(platform::VideoPlayer* /*source*/) {
  engine().scenes().loadScene(kHubBuildIndex, platform::LoadSceneMode::Single);
}

void VideoIntro::OnClickExitApp() {
  engine().application().quit();
}

}  // namespace app
