/*
 * Keeps a material's numeric values in one name-sorted map and its textures in another, both
 * filled from the shader and then changed by name. The value setters go through put, the texture
 * setters through slot, and both add entries for names the shader never declared. Getters only
 * search, so reading a missing name gives a fallback and creates nothing. The setters here that
 * change what is drawn raise version_, which is how a back end notices. Keywords sit in a sorted
 * vector that variantKey hands to the shader.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace platform {

// The name, pass count and main property names are copied out of the shader, so they still read
// correctly once shader_ has gone empty. The const_cast is there because Ref<Shader> holds a
// non-const type.
Material::Material(const Shader& shader)
    : Object(shader.name()),
      shader_(const_cast<Shader*>(&shader)),
      shaderName_(shader.name()),
      passCount_(shader.passCount()),
      mainTextureProperty_(shader.mainTextureProperty()),
      mainColorProperty_(shader.mainColorProperty()) {
  // A name declared twice ends up with the later default, since insert_or_assign overwrites.
  for (const ShaderProperty& p : shader.properties()) {
    std::visit([&](auto v) { values_.insert_or_assign(p.name, Value(v)); }, p.defaultValue);
  }
  // Each declared texture gets a slot with no picture, offset (0, 0) and scale (1, 1), so
  // hasTexture is true before anything is set.
  for (const std::string& t : shader.textures()) textures_.emplace(t, TextureSlot{});
}

// version_ and instanceOf_ are deliberately absent from the list: the copy counts its own changes
// from 0 and belongs to no renderer as an instance. A new member must be added here by hand or
// copies will lose it.
Material::Material(const Material& other)
    : Object(other),
      shader_(other.shader_),
      shaderName_(other.shaderName_),
      passCount_(other.passCount_),
      mainTextureProperty_(other.mainTextureProperty_),
      mainColorProperty_(other.mainColorProperty_),
      values_(other.values_),
      textures_(other.textures_),
      keywords_(other.keywords_),
      instancing_(other.instancing_),
      hideFlags_(other.hideFlags_) {}

// The pointer leads into a map node, so adding other properties does not invalidate it.
const Material::Value* Material::find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

// The new value replaces the old one's kind as well: setInt on a property that held a float leaves
// an int there. The version goes up even when the value is the same as before.
void Material::put(std::string_view name, Value value) {
  // Looked up first: a value set again every frame makes no new name.
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
  ++version_;
}

// Creates the slot when it is missing, so setting just an offset or scale is enough to make
// hasTexture true for that name.
Material::TextureSlot& Material::slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

bool Material::hasProperty(std::string_view name) const {
  return find(name) != nullptr || hasTexture(name);
}

bool Material::hasFloat(std::string_view name) const {
  const Value* v = find(name);
  return v != nullptr && (std::holds_alternative<float>(*v) || std::holds_alternative<int>(*v));
}

bool Material::hasVector(std::string_view name) const {
  const Value* v = find(name);
  return v != nullptr && (std::holds_alternative<Vec4>(*v) || std::holds_alternative<Color>(*v));
}

bool Material::hasTexture(std::string_view name) const {
  return textures_.find(name) != textures_.end();
}

void Material::setFloat(std::string_view name, float value) {
  put(name, Value(value));
}

float Material::getFloat(std::string_view name) const {
  const Value* v = find(name);
  if (v == nullptr) return 0.0f;
  if (const float* f = std::get_if<float>(v)) return *f;
  if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
  return 0.0f;
}

void Material::setInt(std::string_view name, int value) {
  put(name, Value(value));
}

// A stored float is cut towards zero: 2.9 reads as 2 and -2.9 as -2.
int Material::getInt(std::string_view name) const {
  const Value* v = find(name);
  if (v == nullptr) return 0;
  if (const int* i = std::get_if<int>(v)) return *i;
  if (const float* f = std::get_if<float>(v)) return static_cast<int>(*f);
  return 0;
}

void Material::setVector(std::string_view name, Vec4 value) {
  put(name, Value(value));
}

Vec4 Material::getVector(std::string_view name) const {
  const Value* v = find(name);
  if (v == nullptr) return Vec4(0.0f);
  if (const Vec4* x = std::get_if<Vec4>(v)) return *x;
  if (const Color* c = std::get_if<Color>(v)) return toVec4(*c);
  return Vec4(0.0f);
}

void Material::setColor(std::string_view name, Color value) {
  put(name, Value(value));
}

Color Material::getColor(std::string_view name) const {
  const Value* v = find(name);
  if (v == nullptr) return kColorClear;
  if (const Color* c = std::get_if<Color>(v)) return *c;
  if (const Vec4* x = std::get_if<Vec4>(v)) return toColor(*x);
  return kColorClear;
}

// At most one of the two references in a slot is set, so the other is reset here. An empty texture
// clears the picture but keeps the slot with its offset and scale.
void Material::setTexture(std::string_view name, Ref<Texture2D> texture) {
  TextureSlot& s = slot(name);
  s.texture = std::move(texture);
  s.renderTexture.reset();
  ++version_;
}

void Material::setRenderTexture(std::string_view name, Ref<RenderTexture> texture) {
  TextureSlot& s = slot(name);
  s.renderTexture = std::move(texture);
  s.texture.reset();
  ++version_;
}

Ref<RenderTexture> Material::getRenderTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Ref<RenderTexture>() : it->second.renderTexture;
}

Ref<Texture2D> Material::getTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Ref<Texture2D>() : it->second.texture;
}

void Material::setTextureOffset(std::string_view name, Vec2 offset) {
  slot(name).offset = offset;
  ++version_;
}

Vec2 Material::getTextureOffset(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? kVec2Zero : it->second.offset;
}

void Material::setTextureScale(std::string_view name, Vec2 scale) {
  slot(name).scale = scale;
  ++version_;
}

Vec2 Material::getTextureScale(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? kVec2One : it->second.scale;
}

// Inserting at the lower bound keeps the vector sorted and free of duplicates, which the binary
// searches below depend on. A keyword that is already on returns early and leaves the version
// alone.
void Material::enableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  if (it != keywords_.end() && *it == keyword) return;
  keywords_.insert(it, std::string(keyword));
  ++version_;
}

void Material::disableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  if (it == keywords_.end() || *it != keyword) return;
  keywords_.erase(it);
  ++version_;
}

// Asks the shader afresh on each call, so the key follows keyword changes without any cached
// state.
ShaderVariantKey Material::variantKey() const {
  const Shader* shader = shader_.get();
  return shader != nullptr ? shader->variantFor(keywords_) : ShaderVariantKey{};
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
  return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

void Material::setEnableInstancing(bool on) {
  if (instancing_ == on) return;
  instancing_ = on;
  ++version_;
}

}  // namespace platform
