// Material: how a surface is drawn: its shader and the values of named properties (floats,
// ints, vectors, colours, textures with their offset and scale), keywords and flags. Made
// from a shader (starting with the shader's declared defaults) or copied from another
// material. A texture property shows either a Texture2D or a RenderTexture (what a camera drew),
// whichever was set last. Owned by whoever made it, in a std::unique_ptr (a component, a renderer's
// own instance); drawing and scene data refer to it through Ref<Material>, which reads empty once
// it is destroyed. Main thread only.
//
// Floats and ints read as each other, and so do vectors and colours, so a value set one way
// can be read the other; a property that is missing reads as zero (clear for colours).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/render/HideFlags.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace platform {

class Renderer;

class Material final : public Object {
 public:
  explicit Material(const Shader& shader);
  // A new material with the other's shader, properties, keywords and flags.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  Ref<Shader> shader() const { return shader_; }
  const std::string& shaderName() const { return shaderName_; }
  int passCount() const { return passCount_; }

  bool hasProperty(std::string_view name) const;
  bool hasFloat(std::string_view name) const;
  bool hasInt(std::string_view name) const { return hasFloat(name); }
  bool hasVector(std::string_view name) const;
  bool hasColor(std::string_view name) const { return hasVector(name); }
  bool hasTexture(std::string_view name) const;

  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setInt(std::string_view name, int value);
  int getInt(std::string_view name) const;
  void setVector(std::string_view name, Vec4 value);
  Vec4 getVector(std::string_view name) const;
  void setColor(std::string_view name, Color value);
  Color getColor(std::string_view name) const;

  // Setting a picture takes the place of a render texture the property showed, and the other
  // way round.
  void setTexture(std::string_view name, Ref<Texture2D> texture);
  // Empty while the property shows a render texture.
  Ref<Texture2D> getTexture(std::string_view name) const;
  void setRenderTexture(std::string_view name, Ref<RenderTexture> texture);
  // Empty unless the property shows a render texture.
  Ref<RenderTexture> getRenderTexture(std::string_view name) const;
  void setTextureOffset(std::string_view name, Vec2 offset);
  Vec2 getTextureOffset(std::string_view name) const;
  void setTextureScale(std::string_view name, Vec2 scale);
  Vec2 getTextureScale(std::string_view name) const;  // (1, 1) unless set
  // Calls f(name, texture) for every texture property, by name; destroyed textures read empty.
  template <class F>
  void forEachTexture(F&& f) const {
    for (const auto& [name, slot] : textures_) f(std::string_view(name), slot.texture);
  }
  // The same for the properties that show a render texture.
  template <class F>
  void forEachRenderTexture(F&& f) const {
    for (const auto& [name, slot] : textures_) {
      if (slot.renderTexture) f(std::string_view(name), slot.renderTexture);
    }
  }

  // The shader's main texture and main colour properties.
  const std::string& mainTextureProperty() const { return mainTextureProperty_; }
  Ref<Texture2D> mainTexture() const { return getTexture(mainTextureProperty_); }
  Ref<RenderTexture> mainRenderTexture() const { return getRenderTexture(mainTextureProperty_); }
  void setMainTexture(Ref<Texture2D> texture) {
    setTexture(mainTextureProperty_, std::move(texture));
  }
  Color color() const { return getColor(mainColorProperty_); }
  void setColor(Color value) { setColor(mainColorProperty_, value); }

  void enableKeyword(std::string_view keyword);
  void disableKeyword(std::string_view keyword);
  bool isKeywordEnabled(std::string_view keyword) const;
  // Sorted, each once.
  const std::vector<std::string>& keywords() const { return keywords_; }
  // The variant of the shader's program these keywords select (see Shader::variantFor); the
  // plain one once the shader is gone.
  ShaderVariantKey variantKey() const;

  bool enableInstancing() const { return instancing_; }
  void setEnableInstancing(bool on);
  HideFlags hideFlags() const { return hideFlags_; }
  void setHideFlags(HideFlags flags) { hideFlags_ = flags; }

  // Incremented on every change, so a back end knows when to upload again.
  std::uint64_t version() const { return version_; }

 private:
  friend class Renderer;
  using Value = std::variant<float, int, Vec4, Color>;
  struct TextureSlot {
    Ref<Texture2D> texture;
    Ref<RenderTexture> renderTexture;
    Vec2 offset = kVec2Zero;
    Vec2 scale = kVec2One;
  };
  const Value* find(std::string_view name) const;
  TextureSlot& slot(std::string_view name);
  void put(std::string_view name, Value value);

  Ref<Shader> shader_;
  std::string shaderName_;
  int passCount_ = 0;
  std::string mainTextureProperty_;
  std::string mainColorProperty_;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::vector<std::string> keywords_;
  bool instancing_ = false;
  HideFlags hideFlags_ = HideFlags::None;
  std::uint64_t version_ = 0;
  // The renderer that made this material as its own instance; null for any other material.
  const Renderer* instanceOf_ = nullptr;
};

// Destroys a material at once: every Ref to it reads empty from here on.
inline void destroyImmediate(std::unique_ptr<Material>& material) {
  material.reset();
}

}  // namespace platform
