#include "platform/render/Shader.h"

namespace platform {

Shader::Shader(ShaderDesc desc) : Object(desc.name), desc_(std::move(desc)) {}

std::string_view Shader::passName(int pass) const {
  if (pass < 0 || pass >= passCount()) return {};
  return desc_.passes[static_cast<std::size_t>(pass)];
}

int Shader::findPass(std::string_view name) const {
  for (std::size_t i = 0; i < desc_.passes.size(); ++i) {
    if (desc_.passes[i] == name) return static_cast<int>(i);
  }
  return -1;
}

ShaderLibrary::ShaderLibrary() {
  ShaderDesc unlit;
  unlit.name = std::string(kShaderUnlit);
  unlit.properties = {{"_Color", kColorWhite}};
  unlit.textures = {"_MainTex"};
  add(std::move(unlit));

  ShaderDesc lit;
  lit.name = std::string(kShaderLit);
  lit.passes = {"Forward", "ShadowCaster"};
  lit.properties = {{"_BaseColor", kColorWhite}, {"_EmissionColor", kColorBlack}};
  lit.textures = {"_BaseMap", "_EmissionMap"};
  lit.mainTexture = "_BaseMap";
  lit.mainColor = "_BaseColor";
  add(std::move(lit));

  ShaderDesc lines;
  lines.name = std::string(kShaderVertexColor);
  lines.properties = {{"_SrcBlend", 1}, {"_DstBlend", 0}, {"_Cull", 2}, {"_ZWrite", 1}};
  add(std::move(lines));
}

Shader& ShaderLibrary::add(ShaderDesc desc) {
  if (Shader* known = find(desc.name)) return *known;
  shaders_.push_back(std::make_unique<Shader>(std::move(desc)));
  return *shaders_.back();
}

Shader* ShaderLibrary::find(std::string_view name) const {
  for (const auto& s : shaders_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

}  // namespace platform
