/*
 * Creates a material from its JSON fields: the shader is found first, because it decides which
 * kind of value each property may take. The property maps are then read one after another, and
 * each name is claimed before its value is read, which catches kind mismatches and names set
 * twice. Values that read well go straight into the material, while the others leave a fault and
 * change nothing. Only a missing, unreadable or unknown shader gives null; after any later fault
 * the material is still returned, with the fault in the list.
 */
#include "platform/assets/MaterialAsset.h"

#include <map>
#include <variant>

#include "platform/assets/detail/JsonFields.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

namespace {

// Coarser than the JSON headings: "floats" and "ints" both count as Number, "vectors" and "colors"
// both as Vector.
enum class PropertyKind { Number, Vector, Texture };

// Wording for the fault messages; the empty text is reached only by a value outside the enum.
const char* kindName(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::Number:
      return "a number";
    case PropertyKind::Vector:
      return "a vector or colour";
    case PropertyKind::Texture:
      return "a texture";
  }
  return "";
}

// What the shader says each property is; names it does not declare take any kind.
std::map<std::string, PropertyKind, std::less<>> declaredKinds(const Shader& shader) {
  std::map<std::string, PropertyKind, std::less<>> kinds;
  for (const ShaderProperty& p : shader.properties()) {
    // Float and int defaults make a Number; a default of any other type counts as a Vector.
    const bool number = std::holds_alternative<float>(p.defaultValue) ||
                        std::holds_alternative<int>(p.defaultValue);
    kinds[p.name] = number ? PropertyKind::Number : PropertyKind::Vector;
  }
  // Written after the properties, so a name found in both lists ends up as a Texture.
  for (const std::string& t : shader.textures()) kinds[t] = PropertyKind::Texture;
  return kinds;
}

class MaterialReader {
 public:
  MaterialReader(Material& material, AssetDatabase& assets, DataFaults& faults)
      : material_(material),
        shader_(*material.shader()),
        kinds_(declaredKinds(shader_)),
        assets_(assets),
        faults_(faults) {}

  // Reads one property map ("floats", "colors", ...), each value with `read`.
  template <class F>
  void readMap(const json* map, const std::string& at, PropertyKind kind, F read) {
    // An absent heading sets nothing and is no fault.
    if (map == nullptr) return;
    if (!map->is_object()) {
      faults_.add(at, "expects an object of properties by name, not " + describeJson(*map));
      return;
    }
    for (const auto& [name, value] : map->items()) {
      const std::string path = jsonPath(at, name);
      // The name is claimed before its value is read, so it stays taken even if the value proves
      // bad.
      if (!claim(name, path, kind)) continue;
      read(name, value, path);
    }
  }

  // Takes either a texture reference directly or a slot object with optional texture, offset and
  // scale. Each part of a slot is applied by itself, so a bad offset does not stop the scale.
  void readTexture(const std::string& name, const json& value, const std::string& path) {
    // Null or any object with an "asset" member is passed on whole as the reference, so an
    // "offset" beside "asset" is not applied as a slot's offset would be.
    const bool shorthand = value.is_null() || (value.is_object() && value.contains("asset"));
    if (shorthand) {
      readTextureAsset(name, value, path);
      return;
    }
    detail::FieldSet slot(value, path, faults_, {"texture", "offset", "scale"}, "a texture slot");
    if (!slot.isObject()) return;
    if (const json* t = slot.find("texture")) readTextureAsset(name, *t, slot.path("texture"));
    Vec2 v;
    if (const json* o = slot.find("offset");
        o != nullptr && detail::readVec2(*o, slot.path("offset"), assets_, faults_, v)) {
      material_.setTextureOffset(name, v);
    }
    if (const json* s = slot.find("scale");
        s != nullptr && detail::readVec2(*s, slot.path("scale"), assets_, faults_, v)) {
      material_.setTextureScale(name, v);
    }
  }

 private:
  // A picture or a render texture (what a camera draws), either of which a property shows.
  void readTextureAsset(const std::string& name, const json& value, const std::string& path) {
    static const TypeDescPtr textureDesc = [] {
      // Works on a copy of the Texture2D descriptor, because changing `accepts` on the shared one
      // would let render textures into every other place that uses it. The copy is made once, on
      // first use.
      auto d = std::make_shared<TypeDesc>(*ValueCodec<Ref<Texture2D>>::desc());
      d->accepts = [](const Object& o) {
        return dynamic_cast<const Texture2D*>(&o) != nullptr ||
               dynamic_cast<const RenderTexture*>(&o) != nullptr;
      };
      return TypeDescPtr(std::move(d));
    }();
    Ref<Object> texture;
    if (!detail::readAsset(value, path, *textureDesc, assets_, faults_, texture)) return;
    // Whatever is not a render texture takes the else branch, an empty reference included.
    if (Ref<RenderTexture> target = texture.as<RenderTexture>()) {
      material_.setRenderTexture(name, std::move(target));
    } else {
      material_.setTexture(name, texture.as<Texture2D>());
    }
  }

  // False (with a fault) when the shader gives the property another kind, or when the
  // property was set already under another heading.
  bool claim(const std::string& name, const std::string& path, PropertyKind kind) {
    // A name the shader does not declare is not in kinds_ and skips this test. A declared one must
    // match: a number property listed under "colors" is refused.
    if (auto it = kinds_.find(name); it != kinds_.end() && it->second != kind) {
      faults_.add(path, "shader '" + shader_.name() + "' declares '" + name + "' as " +
                            kindName(it->second) + ", not " + kindName(kind));
      return false;
    }
    // emplace leaves an existing entry alone, so seen_[name] still holds the first path for the
    // message. A name under both "floats" and "ints" passes the kind test and is caught here, at
    // the "ints" entry.
    if (!seen_.emplace(name, path).second) {
      faults_.add(path, "'" + name + "' is set already at " + seen_[name]);
      return false;
    }
    return true;
  }

  Material& material_;
  // Must stay declared before kinds_: members are initialised in the order of declaration, and
  // kinds_ is built from this one.
  const Shader& shader_;
  std::map<std::string, PropertyKind, std::less<>> kinds_;
  std::map<std::string, std::string, std::less<>> seen_;  // property -> where it was set
  AssetDatabase& assets_;
  DataFaults& faults_;
};

}  // namespace

std::unique_ptr<Object> loadMaterialAsset(const json& fields, const std::string& at,
                                          AssetDatabase& assets, DataFaults& faults,
                                          const ShaderLibrary& shaders) {
  detail::FieldSet f(
      fields, at, faults,
      {"shader", "floats", "ints", "vectors", "colors", "textures", "keywords", "instancing"},
      "a material");
  if (!f.require("shader")) return nullptr;
  std::string shaderName;
  if (!detail::readString(*f.find("shader"), f.path("shader"), faults, shaderName)) return nullptr;
  const Shader* shader = shaders.find(shaderName);
  if (shader == nullptr) {
    faults.add(f.path("shader"), "there is no shader '" + shaderName + "'");
    return nullptr;
  }
  auto material = std::make_unique<Material>(*shader);
  MaterialReader reader(*material, assets, faults);
  Material& m = *material;

  // The order of these calls decides which heading keeps a name given twice: the earlier one wins
  // and the later one gets the fault.
  reader.readMap(f.find("floats"), f.path("floats"), PropertyKind::Number,
                 [&](const std::string& name, const json& v, const std::string& path) {
                   float x = 0;
                   if (detail::readFloat(v, path, faults, x)) m.setFloat(name, x);
                 });
  reader.readMap(f.find("ints"), f.path("ints"), PropertyKind::Number,
                 [&](const std::string& name, const json& v, const std::string& path) {
                   int x = 0;
                   if (detail::readInt(v, path, faults, x)) m.setInt(name, x);
                 });
  reader.readMap(f.find("vectors"), f.path("vectors"), PropertyKind::Vector,
                 [&](const std::string& name, const json& v, const std::string& path) {
                   Vec4 x;
                   if (detail::readVec4(v, path, assets, faults, x)) m.setVector(name, x);
                 });
  reader.readMap(f.find("colors"), f.path("colors"), PropertyKind::Vector,
                 [&](const std::string& name, const json& v, const std::string& path) {
                   Color x;
                   if (detail::readColor(v, path, assets, faults, x)) m.setColor(name, x);
                 });
  reader.readMap(f.find("textures"), f.path("textures"), PropertyKind::Texture,
                 [&](const std::string& name, const json& v, const std::string& path) {
                   reader.readTexture(name, v, path);
                 });

  if (const json* k = f.find("keywords")) {
    if (!k->is_array()) {
      faults.add(f.path("keywords"), "expects a list of keyword names, not " + describeJson(*k));
    } else {
      for (std::size_t i = 0; i < k->size(); ++i) {
        std::string keyword;
        // A bad entry is reported and passed over; the other keywords are still enabled.
        if (detail::readString((*k)[i], jsonPath(f.path("keywords"), i), faults, keyword)) {
          m.enableKeyword(keyword);
        }
      }
    }
  }
  bool instancing = false;
  if (const json* i = f.find("instancing");
      i != nullptr && detail::readBool(*i, f.path("instancing"), faults, instancing)) {
    // Set only when the file gives a readable value, so the material's own default stands
    // otherwise.
    m.setEnableInstancing(instancing);
  }
  return material;
}

}  // namespace platform
