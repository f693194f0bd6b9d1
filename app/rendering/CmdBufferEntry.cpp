/*
 * Builds an entry with both command lists allocated, so code that receives it can dereference them
 * unchecked.
 */
#include "app/rendering/CmdBufferEntry.h"

namespace app {

CmdBufferEntry CmdBufferEntry::make() {
  CmdBufferEntry entry;
  entry.m_AfterLighting = std::make_unique<platform::RenderCommandList>(kAfterLightingName);
  entry.m_BeforeAlpha = std::make_unique<platform::RenderCommandList>(kBeforeAlphaName);
  return entry;
}

}  // namespace app
