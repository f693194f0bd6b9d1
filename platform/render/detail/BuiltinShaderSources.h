// The GLSL of the built-in shaders (the files in platform/render/shaders/), compiled into the
// library at build time so a run needs no file for them. Read-only data; any thread.
#pragma once

#include <string_view>

namespace platform::detail {

// The text of a file of platform/render/shaders/ ("unlit.vert"); empty for a name it lacks.
std::string_view builtinShaderSource(std::string_view file);

}  // namespace platform::detail
