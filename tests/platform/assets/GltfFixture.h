// Small glTF models made by the tests themselves: a document built as JSON with one binary
// buffer, written out as a .glb. The accessor helpers append their data to the buffer with a
// view of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform::test {

class GltfDoc {
 public:
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};
  std::string bin;

  // Bytes appended to the buffer (4-aligned) with a view of their own; the view's index.
  int view(const void* data, std::size_t bytes) {
    while (bin.size() % 4 != 0) bin.push_back('\0');
    const std::size_t at = bin.size();
    bin.append(static_cast<const char*>(data), bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}});
    return static_cast<int>(doc["bufferViews"].size() - 1);
  }
  int accessor(int view, int componentType, std::size_t count, const char* type,
               bool normalized = false) {
    nlohmann::json a = {
        {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size() - 1);
  }
  // Floats, `width` per element (type "SCALAR", "VEC2", "VEC3", "VEC4").
  int floats(const std::vector<float>& values, const char* type, std::size_t width) {
    return accessor(view(values.data(), values.size() * 4), 5126, values.size() / width, type);
  }
  int indices16(const std::vector<std::uint16_t>& values) {
    return accessor(view(values.data(), values.size() * 2), 5123, values.size(), "SCALAR");
  }
  int bytes8(const std::vector<std::uint8_t>& values, const char* type, std::size_t width,
             bool normalized) {
    return accessor(view(values.data(), values.size()), 5121, values.size() / width, type,
                    normalized);
  }
  // A triangle in the xy plane, counter-clockwise seen from +z, around `centre`.
  nlohmann::json triangle(float cx = 0.0f, float cy = 0.0f, float cz = 0.0f) {
    const int p = floats({cx, cy, cz, cx + 1, cy, cz, cx, cy + 1, cz}, "VEC3", 3);
    return {{"attributes", {{"POSITION", p}}}, {"indices", indices16({0, 1, 2})}};
  }
  int node(nlohmann::json n) {
    doc["nodes"].push_back(std::move(n));
    return static_cast<int>(doc["nodes"].size() - 1);
  }
  void scene(std::vector<int> roots) {
    doc["scenes"] = nlohmann::json::array({{{"nodes", roots}}});
    doc["scene"] = 0;
  }

  // The whole .glb file.
  std::string glb() const {
    nlohmann::json d = doc;
    std::string body = bin;
    while (body.size() % 4 != 0) body.push_back('\0');
    if (!body.empty()) d["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
    std::string json = d.dump();
    while (json.size() % 4 != 0) json.push_back(' ');
    std::string out;
    const auto word = [&out](std::uint32_t w) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    };
    const std::size_t total = 12 + 8 + json.size() + (body.empty() ? 0 : 8 + body.size());
    word(0x46546C67);
    word(2);
    word(static_cast<std::uint32_t>(total));
    word(static_cast<std::uint32_t>(json.size()));
    word(0x4E4F534A);
    out += json;
    if (!body.empty()) {
      word(static_cast<std::uint32_t>(body.size()));
      word(0x004E4942);
      out += body;
    }
    return out;
  }
};

}  // namespace platform::test
