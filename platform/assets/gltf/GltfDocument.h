// The checks made on a glTF file before the glTF parser sees it: the binary container's chunks,
// the JSON's nesting and size, the counts of each kind of object, and the ranges of the buffer
// views that pictures are read from (the parser reads those unchecked). Inside the glTF reader
// only; stateless.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/assets/gltf/GltfReader.h"

namespace platform::gltf_detail {

inline constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
inline constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;
inline constexpr std::uint32_t kGlbBinChunk = 0x004E4942;

bool isGlb(std::span<const std::uint8_t> file);
// The JSON text of the file (a .glb's first chunk, or the whole .gltf); false with a fault
// when the container is cut short or inconsistent.
bool jsonTextOf(std::span<const std::uint8_t> file, std::string_view& json, DataFaults& faults);
// False with faults when the document is over the limits or would make the parser read out of
// its data.
bool precheckGltfJson(std::string_view json, const GltfLimits& limits, DataFaults& faults);

}  // namespace platform::gltf_detail
