// Shader: a named program with numbered passes, the properties it declares (with their
// defaults), which a material made from it starts with, the GLSL sources of its passes and the
// keywords its program knows. A material's enabled keywords select a variant of the program
// (ShaderVariantKey); a back end compiles one program per pass and variant. ShaderLibrary owns
// the shaders of a run and finds them by name; the built-in ones are there from the start.
// Main thread only.
#pragma once

#include <compare>
#include <memory>
#include <span>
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

// The GLSL of one program, written to compile both as "#version 330 core" and as GLSL ES 3.00.
// The texts hold no #version line: a back end puts its own first (for GLSL ES with a default
// float precision), then the variant's defines (ShaderVariantKey::defines), then the text.
// Empty texts: the pass names no program, and a back end draws it as it sees fit.
struct ShaderProgram {
  std::string vertexFile;  // where the text came from, for messages ("shaders/x.vert")
  std::string vertex;
  std::string fragmentFile;
  std::string fragment;

  bool empty() const { return vertex.empty() && fragment.empty(); }
};

// Which variant of a shader's program a material draws with: the keywords it enables that the
// shader knows, sorted, each once. No keywords is the plain program.
struct ShaderVariantKey {
  std::vector<std::string> keywords;

  // One "#define KEYWORD 1" line per keyword, to follow the version line.
  std::string defines() const;
  // The keywords joined by spaces ("" for the plain program), for logs and caches.
  std::string text() const;
  bool operator==(const ShaderVariantKey&) const = default;
  std::strong_ordering operator<=>(const ShaderVariantKey&) const = default;
};

struct ShaderDesc {
  std::string name;
  std::vector<std::string> passes{"Main"};
  std::vector<ShaderProperty> properties;
  std::vector<std::string> textures;  // texture properties it declares
  std::string mainTexture = "_MainTex";
  std::string mainColor = "_Color";
  std::vector<std::string> keywords{};  // that the program knows; kept sorted, each once
  ShaderProgram program{};              // every pass's, unless the pass has its own
  // By pass number; missing or empty for a pass that uses `program`.
  std::vector<ShaderProgram> passPrograms{};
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

  // Sorted, each once.
  const std::vector<std::string>& keywords() const { return desc_.keywords; }
  bool knowsKeyword(std::string_view keyword) const;
  // The variant that a set of enabled keywords (a material's) selects: those the shader knows.
  ShaderVariantKey variantFor(std::span<const std::string> enabled) const;
  // The pass's program (its own, or the shader's); an empty one for a number out of range.
  const ShaderProgram& program(int pass) const;

 private:
  ShaderDesc desc_;
};

// Names of the shaders every run has.
inline constexpr std::string_view kShaderUnlit = "Builtin/Unlit";
inline constexpr std::string_view kShaderLit = "Builtin/Lit";
// Draws with the vertex colour only; meant for immediate-mode lines.
inline constexpr std::string_view kShaderVertexColor = "Builtin/VertexColor";
// Draws each particle as a quad facing the camera (the mesh's x and y, under its matrix's
// position and scale), alpha blended.
inline constexpr std::string_view kShaderParticle = "Builtin/Particle";
// Shows the main texture where each fragment lands on the screen (tinted by _Color, unlit): a
// portal's opening showing the picture of a camera that shares the viewer's projection.
inline constexpr std::string_view kShaderScreenTexture = "Builtin/ScreenTexture";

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
