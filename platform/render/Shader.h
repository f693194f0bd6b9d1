// Shader: a named program with numbered passes and the properties it declares (with their
// defaults), which a material made from it starts with. ShaderLibrary owns the shaders of
// a run and finds them by name; the built-in ones are there from the start. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"

namespace platform {

using ShaderValue = std::variant<float, int, Vec4, Color>;

struct ShaderProperty {
  std::string name;
  ShaderValue defaultValue;
};

struct ShaderDesc {
  std::string name;
  std::vector<std::string> passes{"Main"};
  std::vector<ShaderProperty> properties;
  std::vector<std::string> textures;  // texture properties it declares
  std::string mainTexture = "_MainTex";
  std::string mainColor = "_Color";
};

class Shader final : public Object {
 public:
  explicit Shader(ShaderDesc desc);

  int passCount() const { return static_cast<int>(desc_.passes.size()); }
  // The pass's name, or empty for a number out of range.
  std::string_view passName(int pass) const;
  // The pass of that name, or -1.
  int findPass(std::string_view name) const;
  const std::vector<ShaderProperty>& properties() const { return desc_.properties; }
  const std::vector<std::string>& textures() const { return desc_.textures; }
  const std::string& mainTextureProperty() const { return desc_.mainTexture; }
  const std::string& mainColorProperty() const { return desc_.mainColor; }

 private:
  ShaderDesc desc_;
};

// Names of the shaders every run has.
inline constexpr std::string_view kShaderUnlit = "Builtin/Unlit";
inline constexpr std::string_view kShaderLit = "Builtin/Lit";
// Draws with the vertex colour only; meant for immediate-mode lines.
inline constexpr std::string_view kShaderVertexColor = "Builtin/VertexColor";

class ShaderLibrary {
 public:
  ShaderLibrary();  // with the built-in shaders

  // Adds a shader; a name already known keeps the first shader, which is returned.
  Shader& add(ShaderDesc desc);
  // Null when no shader has that name.
  Shader* find(std::string_view name) const;
  std::size_t size() const { return shaders_.size(); }

 private:
  std::vector<std::unique_ptr<Shader>> shaders_;
};

}  // namespace platform
