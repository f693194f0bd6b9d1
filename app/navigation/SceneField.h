// SceneField: a reference to a scene by the name the scene loader knows it by, stored inside
// other records (topics of a catalogue). The scene asset link only serves the editor.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/registry/ValueCodec.h"

namespace app {

struct SceneField {
  platform::Ref<platform::Object> m_SceneAsset;  // editing only; never read at run time
  std::string m_SceneName;

  const std::string& SceneName() const { return m_SceneName; }

  static void describeRecord(platform::RecordBuilder<SceneField>& r) {
    r.name("SceneField")
        .member("m_SceneAsset", &SceneField::m_SceneAsset)
        .sceneName("m_SceneName", &SceneField::m_SceneName);
  }
};

}  // namespace app
