#include "platform/assets/ShaderAsset.h"

#include <algorithm>

#include "platform/assets/detail/JsonFields.h"

namespace platform {

std::unique_ptr<Object> loadShaderAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& /*assets*/, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"name", "passes", "properties"}, "a shader");
  if (!f.isObject()) return nullptr;
  ShaderDesc desc;
  bool ok = true;
  if (!f.require("name") ||
      !detail::readString(*f.find("name"), f.path("name"), faults, desc.name)) {
    ok = false;
  } else if (desc.name.empty()) {
    faults.add(f.path("name"), "must not be empty");
    ok = false;
  }
  if (const nlohmann::json* passes = f.find("passes")) {
    const std::string path = f.path("passes");
    if (!passes->is_array() || passes->empty() || passes->size() > kMaxShaderPasses) {
      faults.add(path, "must be a list of 1.." + std::to_string(kMaxShaderPasses) + " pass names");
      ok = false;
    } else {
      desc.passes.clear();
      for (std::size_t i = 0; i < passes->size(); ++i) {
        const std::string itemPath = jsonPath(path, i);
        std::string name;
        if (!detail::readString((*passes)[i], itemPath, faults, name)) {
          ok = false;
        } else if (name.empty()) {
          faults.add(itemPath, "must not be empty");
          ok = false;
        } else if (std::find(desc.passes.begin(), desc.passes.end(), name) != desc.passes.end()) {
          faults.add(itemPath, "names the pass '" + name + "' twice");
          ok = false;
        } else {
          desc.passes.push_back(std::move(name));
        }
      }
    }
  }
  if (const nlohmann::json* properties = f.find("properties")) {
    const std::string path = f.path("properties");
    if (!properties->is_object()) {
      faults.add(path, "must map property names to numbers");
      ok = false;
    } else {
      for (const auto& [name, value] : properties->items()) {
        float number = 0.0f;
        if (!detail::readFloat(value, jsonPath(path, name), faults, number)) {
          ok = false;
          continue;
        }
        desc.properties.push_back(ShaderProperty{name, number});
      }
    }
  }
  if (!ok) return nullptr;
  return std::make_unique<Shader>(std::move(desc));
}

}  // namespace platform
