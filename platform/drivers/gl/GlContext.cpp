/*
 * Gives each API a readable name with its version, for use in messages.
 */
#include "platform/drivers/gl/GlContext.h"

namespace platform {

std::string_view glApiName(GlApi api) {
  switch (api) {
    case GlApi::Desktop:
      return "OpenGL 3.3 core";
    case GlApi::Es:
      return "OpenGL ES 3.0";
  }
  return "OpenGL";
}

}  // namespace platform
