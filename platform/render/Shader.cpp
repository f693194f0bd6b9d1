/*
 * Turns shader descriptions into lookups by pass, keyword and name, and fills the library with the
 * built-in shaders. A Shader sorts its keyword list once, when it is built; knowsKeyword and
 * variantFor rely on that order, and materials that enable the same known keywords get equal keys.
 * The library registers its own shaders through the same add() that callers use, so a later add()
 * under a built-in name returns the built-in one.
 */
#include "platform/render/Shader.h"

#include <algorithm>

#include "platform/render/detail/BuiltinShaderSources.h"

namespace platform {

namespace {

// A name without a source leaves its text empty but keeps the "builtin:" label; with both texts
// empty the program counts as empty().
ShaderProgram builtinProgram(std::string_view vertex, std::string_view fragment) {
  ShaderProgram p;
  p.vertexFile = "builtin:" + std::string(vertex);
  p.vertex = std::string(detail::builtinShaderSource(vertex));
  p.fragmentFile = "builtin:" + std::string(fragment);
  p.fragment = std::string(detail::builtinShaderSource(fragment));
  return p;
}

}  // namespace

// Each line ends in a newline, so the shader text put after it starts on a line of its own.
std::string ShaderVariantKey::defines() const {
  std::string out;
  for (const std::string& k : keywords) out += "#define " + k + " 1\n";
  return out;
}

std::string ShaderVariantKey::text() const {
  std::string out;
  for (const std::string& k : keywords) {
    if (!out.empty()) out += ' ';
    out += k;
  }
  return out;
}

// The base class is initialised before desc_, so it reads the name while desc still holds it.
// Sorting comes first because std::unique only drops neighbours that are equal.
Shader::Shader(ShaderDesc desc) : Object(desc.name), desc_(std::move(desc)) {
  std::sort(desc_.keywords.begin(), desc_.keywords.end());
  desc_.keywords.erase(std::unique(desc_.keywords.begin(), desc_.keywords.end()),
                       desc_.keywords.end());
}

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

bool Shader::knowsKeyword(std::string_view keyword) const {
  return std::binary_search(desc_.keywords.begin(), desc_.keywords.end(), keyword);
}

// With the lit shader, an enabled set of "_FOO", "_EMISSION", "_EMISSION" gives the key
// "_EMISSION": the unknown name is dropped without an error.
ShaderVariantKey Shader::variantFor(std::span<const std::string> enabled) const {
  ShaderVariantKey key;
  for (const std::string& k : enabled) {
    if (knowsKeyword(k)) key.keywords.push_back(k);
  }
  // The enabled set may come in any order and name a keyword twice.
  std::sort(key.keywords.begin(), key.keywords.end());
  key.keywords.erase(std::unique(key.keywords.begin(), key.keywords.end()), key.keywords.end());
  return key;
}

// Returns a reference, so the empty fallback is static; the other results live in desc_, as long
// as the shader does.
const ShaderProgram& Shader::program(int pass) const {
  static const ShaderProgram kNone;
  if (pass < 0 || pass >= passCount()) return kNone;
  const auto i = static_cast<std::size_t>(pass);
  if (i < desc_.passPrograms.size() && !desc_.passPrograms[i].empty()) {
    return desc_.passPrograms[i];
  }
  return desc_.program;
}

ShaderLibrary::ShaderLibrary() {
  ShaderDesc unlit;
  unlit.name = std::string(kShaderUnlit);
  unlit.properties = {{"_Color", kColorWhite}};
  unlit.textures = {"_MainTex"};
  unlit.program = builtinProgram("unlit.vert", "unlit.frag");
  add(std::move(unlit));

  ShaderDesc lit;
  lit.name = std::string(kShaderLit);
  lit.passes = {"Forward", "ShadowCaster"};
  lit.properties = {
      {"_BaseColor", kColorWhite}, {"_Color", kColorWhite}, {"_EmissionColor", kColorBlack}};
  lit.textures = {"_BaseMap", "_EmissionMap"};
  lit.mainTexture = "_BaseMap";
  lit.mainColor = "_BaseColor";
  lit.keywords = {"_EMISSION"};
  lit.program = builtinProgram("lit.vert", "lit.frag");
  // Position is the pass number: the empty first entry leaves Forward on lit.program, the second
  // gives ShadowCaster its own fragment text.
  lit.passPrograms = {ShaderProgram{}, builtinProgram("lit.vert", "depth_only.frag")};
  add(std::move(lit));

  ShaderDesc lines;
  lines.name = std::string(kShaderVertexColor);
  lines.properties = {{"_SrcBlend", 1}, {"_DstBlend", 0}, {"_Cull", 2}, {"_ZWrite", 1}};
  lines.program = builtinProgram("vertex_color.vert", "vertex_color.frag");
  add(std::move(lines));

  ShaderDesc particle;
  particle.name = std::string(kShaderParticle);
  particle.properties = {
      {"_Color", kColorWhite}, {"_SrcBlend", 5}, {"_DstBlend", 10}, {"_Cull", 0}, {"_ZWrite", 0}};
  particle.textures = {"_MainTex"};
  particle.program = builtinProgram("particle.vert", "particle.frag");
  add(std::move(particle));

  ShaderDesc screen;
  screen.name = std::string(kShaderScreenTexture);
  screen.properties = {{"_Color", kColorWhite}};
  screen.textures = {"_MainTex"};
  screen.program = builtinProgram("screen_texture.vert", "screen_texture.frag");
  add(std::move(screen));
}

Shader& ShaderLibrary::add(ShaderDesc desc) {
  if (Shader* known = find(desc.name)) return *known;
  // Each shader has its own allocation, so references handed out earlier stay valid when the
  // vector grows.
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
