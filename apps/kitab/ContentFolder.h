// Where the program finds its content: the --content option, else the folder installed
// beside the program, else the one in the source tree it was built from.
#pragma once

#include <filesystem>
#include <optional>

namespace kitab {

std::filesystem::path findContent(const std::optional<std::filesystem::path>& fromOption,
                                  const char* argv0);

}  // namespace kitab
