/*
 * Takes the JSON text out of a glTF file and holds it to the limits before the glTF parser runs.
 * jsonTextOf comes first and yields a view into the file's own bytes; precheckGltfJson then parses
 * that text into a document of its own, counts the lists, and follows each picture's buffer view
 * to its buffer. That document is dropped afterwards: the parser reads the file afresh. Each
 * refusal leaves a fault that says where in the document it lies.
 */
#include "platform/assets/gltf/GltfDocument.h"

#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/JsonFile.h"

namespace platform::gltf_detail {

namespace {

// Little-endian, unlike PNG: 02 00 00 00 reads as 2. The caller makes sure that four bytes follow
// `at`.
std::uint32_t glbWord(std::span<const std::uint8_t> file, std::size_t at) {
  return std::uint32_t{file[at]} | (std::uint32_t{file[at + 1]} << 8) |
         (std::uint32_t{file[at + 2]} << 16) | (std::uint32_t{file[at + 3]} << 24);
}

// A non-negative whole number member, or `fallback` when it is missing; false when it is there
// and is something else.
bool wholeMember(const nlohmann::json& o, const char* name, std::uint64_t fallback,
                 std::uint64_t& out) {
  out = fallback;
  auto it = o.find(name);
  if (it == o.end()) return true;
  // The JSON library holds a parsed non-negative whole number as unsigned, so -1, 2.0 and "2" all
  // fall through to false.
  if (it->is_number_unsigned()) {
    out = it->get<std::uint64_t>();
    return true;
  }
  return false;
}

}  // namespace

bool isGlb(std::span<const std::uint8_t> file) {
  return file.size() >= 4 && glbWord(file, 0) == kGlbMagic;
}

bool jsonTextOf(std::span<const std::uint8_t> file, std::string_view& json, DataFaults& faults) {
  if (!isGlb(file)) {
    // No copy is made: the view is good only as long as the file's bytes are.
    json = std::string_view(reinterpret_cast<const char*>(file.data()), file.size());
    return true;
  }
  // 12 bytes of file header and 8 of the first chunk's header; the JSON starts at byte 20.
  if (file.size() < 20) {
    faults.add("", "the binary file is cut short in its header");
    return false;
  }
  if (glbWord(file, 4) != 2) {
    faults.add("", "the binary file is of version " + std::to_string(glbWord(file, 4)) +
                       "; only version 2 is read");
    return false;
  }
  const std::uint64_t length = glbWord(file, 8);
  const std::uint64_t jsonLength = glbWord(file, 12);
  if (length > file.size()) {
    faults.add("", "the binary file is cut short: its header gives " + std::to_string(length) +
                       " bytes, there are " + std::to_string(file.size()));
    return false;
  }
  // Both lengths are held in 64 bits, so the sum cannot wrap. With a file length of 100, a JSON
  // chunk of 80 bytes just fits and one of 81 does not.
  if (glbWord(file, 16) != kGlbJsonChunk || jsonLength == 0 || 20 + jsonLength > length) {
    faults.add("", "the binary file's first chunk is not a whole JSON chunk");
    return false;
  }
  json = std::string_view(reinterpret_cast<const char*>(file.data()) + 20, jsonLength);
  return true;
}

bool precheckGltfJson(std::string_view text, const GltfLimits& limits, DataFaults& faults) {
  nlohmann::json doc;
  JsonLimits jsonLimits;
  jsonLimits.maxBytes = limits.maxFileBytes;
  jsonLimits.maxDepth = limits.maxJsonDepth;
  if (!parseJsonText(text, doc, faults, jsonLimits)) return false;
  if (!doc.is_object()) {
    faults.add("", "a glTF document is a JSON object");
    return false;
  }
  // `count` clears this and carries on, so one run reports all the lists that are wrong.
  bool ok = true;
  const auto count = [&](const char* member, std::size_t most) -> const nlohmann::json* {
    auto it = doc.find(member);
    if (it == doc.end()) return nullptr;
    if (!it->is_array()) {
      faults.add(std::string("/") + member, "expects a list");
      ok = false;
      return nullptr;
    }
    if (it->size() > most) {
      faults.add(std::string("/") + member, "has " + std::to_string(it->size()) +
                                                " entries; at most " + std::to_string(most) +
                                                " are read");
      ok = false;
      return nullptr;
    }
    return &*it;
  };
  count("nodes", limits.maxNodes);
  count("meshes", limits.maxMeshes);
  count("accessors", limits.maxAccessors);
  count("materials", limits.maxAccessors);
  count("textures", limits.maxAccessors);
  count("animations", limits.maxAccessors);
  count("samplers", limits.maxAccessors);
  count("scenes", limits.maxNodes);
  const nlohmann::json* buffers = count("buffers", limits.maxAccessors);
  const nlohmann::json* views = count("bufferViews", limits.maxAccessors);
  const nlohmann::json* images = count("images", limits.maxImages);
  // Only pictures need the range checks below; the views that accessors use are checked after the
  // parse, in the reader's locate().
  if (!ok || images == nullptr) return ok;

  // A picture in a buffer view is read by the parser before any of our checks: its view must
  // lie inside its buffer's declared length (which the parser holds the buffer's data to).
  for (std::size_t i = 0; i < images->size(); ++i) {
    const nlohmann::json& image = (*images)[i];
    const std::string at = jsonPath(jsonPath("/images", i), "bufferView");
    if (!image.is_object() || !image.contains("bufferView")) continue;
    std::uint64_t view = 0;
    if (!wholeMember(image, "bufferView", 0, view) || views == nullptr || view >= views->size() ||
        !(*views)[view].is_object()) {
      faults.add(at, "names no buffer view of the file");
      return false;
    }
    const nlohmann::json& v = (*views)[view];
    std::uint64_t buffer = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // A missing `buffer` reads as the largest number, so it fails the size test below instead of
    // passing for buffer 0. A missing byteOffset is a true 0, as glTF has it.
    if (!wholeMember(v, "buffer", std::numeric_limits<std::uint64_t>::max(), buffer) ||
        !wholeMember(v, "byteOffset", 0, offset) ||
        !wholeMember(v, "byteLength", std::numeric_limits<std::uint64_t>::max(), length) ||
        buffers == nullptr || buffer >= buffers->size() || !(*buffers)[buffer].is_object()) {
      faults.add(jsonPath("/bufferViews", view), "is not a whole buffer view");
      return false;
    }
    std::uint64_t bufferLength = 0;
    // The offset is compared first so that bufferLength - offset cannot wrap: in a buffer of 100,
    // offset 60 leaves room for 40 bytes. Adding offset and length instead could overflow.
    if (!wholeMember((*buffers)[buffer], "byteLength", 0, bufferLength) || offset > bufferLength ||
        length > bufferLength - offset) {
      faults.add(jsonPath("/bufferViews", view), "reaches past the end of its buffer");
      return false;
    }
  }
  return true;
}

}  // namespace platform::gltf_detail
