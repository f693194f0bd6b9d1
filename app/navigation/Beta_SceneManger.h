// Beta_SceneManger: loads a scene additively by name and makes loaded scenes active. Each
// load adds one more scene-loaded subscription and none is ever removed, so from the first
// load on every scene loaded afterwards, whoever loads it, becomes the active scene (once
// per subscription, to the same effect). The subscriptions end with the component. Main
// thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/runtime/scenes/SceneHandle.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Beta_SceneManger : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Beta_SceneManger>& t);

  void LoadScene(std::string ArScene);
  // Scene-loaded handler: makes `scene` the active scene.
  void SceneHdri(platform::SceneHandle scene, platform::LoadSceneMode ldm);
};

}  // namespace app
