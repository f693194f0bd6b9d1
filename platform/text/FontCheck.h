// Checking a fonts folder as `kitab check` does: fonts.json read as a run reads it, and every
// font file it names opened. Each fault names its file as logs do ("fonts/fonts.json",
// "fonts/DejaVuSans.ttf") and, in fonts.json, its JSON path. A missing folder is no fault: its
// content's texts draw as boxes. Pure apart from reading the files; any thread.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/data/DataFaults.h"

namespace platform {

std::vector<DataFault> checkFontFolder(const std::filesystem::path& folder);

}  // namespace platform
