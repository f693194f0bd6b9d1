// Writes pictures as PNG files: 8-bit RGBA rows, the top row first (as a render device reads
// its screen back), tagged sRGB. For tests and the program's screenshots; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/core/Status.h"
#include "platform/render/RenderDevice.h"

namespace platform {

// Fails, writing nothing usable, when the size does not match the bytes or the file cannot be
// written.
Status writePng(const std::filesystem::path& file, int width, int height,
                std::span<const std::uint8_t> rgbaTopFirst);
Status writePng(const std::filesystem::path& file, const ScreenPixels& pixels);

}  // namespace platform
