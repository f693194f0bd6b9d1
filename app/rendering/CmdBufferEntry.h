// CmdBufferEntry: the two command lists a CustomLightRenderer keeps for one camera: the
// light of every custom light, run right after the camera's deferred lighting, and the
// lights' visible shapes, run right before its transparent objects. The entry owns both
// lists; the camera refers to them, so they drop out of it when the entry goes. Move-only.
#pragma once

#include <memory>

#include "platform/render/RenderCommandList.h"

namespace app {

struct CmdBufferEntry {
  static constexpr const char* kAfterLightingName = "Deferred custom lights";
  static constexpr const char* kBeforeAlphaName = "Draw light shapes";

  // Both lists, empty and named.
  static CmdBufferEntry make();

  std::unique_ptr<platform::RenderCommandList> m_AfterLighting;
  std::unique_ptr<platform::RenderCommandList> m_BeforeAlpha;
};

}  // namespace app
