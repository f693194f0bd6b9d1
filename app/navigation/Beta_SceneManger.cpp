/*
 * Requests an additive load by scene name, then subscribes to the scene-loaded notice, whose
 * handler makes the scene it is given active.
 */
#include "app/navigation/Beta_SceneManger.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void Beta_SceneManger::describe(platform::TypeBuilder<Beta_SceneManger>& t) {
  t.name("Beta_SceneManger");
  t.operation("LoadScene", &Beta_SceneManger::LoadScene);
}

void Beta_SceneManger::LoadScene(std::string ArScene) {
  platform::SceneManager& scenes = engine().scenes();
  scenes.loadSceneAsync(ArScene, platform::LoadSceneMode::Additive);
  scenes.sceneLoaded.subscribe(*this, "SceneHdri",
                               [this](platform::SceneHandle scene, platform::LoadSceneMode mode) {
                                 SceneHdri(scene, mode);
                               });
}

void Beta_SceneManger::SceneHdri(platform::SceneHandle scene, platform::LoadSceneMode /*ldm*/) {
  // The load mode plays no part: a scene loaded in single mode is made active in the same way as
  // an additive one.
  engine().scenes().setActiveScene(scene);
}

}  // namespace app
