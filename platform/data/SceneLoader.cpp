#include "platform/data/SceneLoader.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/Registry.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

namespace {

struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* fields;
  std::string path;
};

bool checkMembers(const json& object, std::initializer_list<const char*> allowed,
                  const std::string& path, const char* what, DataFaults& faults) {
  bool ok = true;
  for (const auto& [key, unused] : object.items()) {
    (void)unused;
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      std::string names;
      for (const char* a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
      faults.add(jsonPath(path, key),
                 std::string("is not a member of ") + what + " (" + names + ")");
      ok = false;
    }
  }
  return ok;
}

// References inside a scene: objects by path from a root or by id, components of them,
// and assets.
class SceneReferences : public ReferenceResolver {
 public:
  SceneReferences(Scene& scene, const Registry& registry, AssetDatabase& assets,
                  const std::map<std::string, Object*, std::less<>>& ids)
      : scene_(scene), registry_(registry), assets_(assets), ids_(ids) {}

  bool resolve(const json& reference, const TypeDesc& desc, const std::string& path,
               DataFaults& faults, Ref<Object>& out) override {
    if (!checkMembers(reference, {"ref", "asset", "component"}, path, "a reference", faults))
      return false;
    if (reference.contains("asset"))
      return assets_.resolveReference(reference, desc, path, faults, out);
    if (!reference["ref"].is_string()) {
      faults.add(jsonPath(path, "ref"),
                 "expects a path or an #id, not " + describeJson(reference["ref"]));
      return false;
    }
    const std::string ref = reference["ref"].get<std::string>();
    Object* target = nullptr;
    if (!ref.empty() && ref[0] == '#') {
      auto it = ids_.find(std::string_view(ref).substr(1));
      if (it != ids_.end()) target = it->second;
    } else {
      target = findByPath(ref);
    }
    if (target == nullptr) {
      faults.add(jsonPath(path, "ref"), "'" + ref + "' names nothing in this scene");
      return false;
    }
    std::string wanted;
    if (reference.contains("component")) {
      if (!reference["component"].is_string()) {
        faults.add(jsonPath(path, "component"), "expects a type name");
        return false;
      }
      wanted = reference["component"].get<std::string>();
    }
    Object* chosen = pick(*target, desc, wanted);
    if (chosen == nullptr) {
      faults.add(jsonPath(path, "ref"),
                 "'" + ref + "' has no " +
                     (wanted.empty() ? std::string("component") : "'" + wanted + "'") +
                     " of the kind this field takes");
      return false;
    }
    out = Ref<Object>(chosen);
    return true;
  }

  bool checkContentPath(const std::string& relative, const std::string& path,
                        DataFaults& faults) override {
    return assets_.checkFile(relative, faults, path);
  }
  void noteSceneName(const std::string& name, const std::string& path,
                     const DataFaults& faults) override {
    assets_.noteSceneName(name, faults.file(), path);
  }

 private:
  // The object itself, or the first of its components that fits the field (of the named
  // type, when one is named).
  Object* pick(Object& target, const TypeDesc& desc, const std::string& wanted) {
    auto fits = [&](Object& o) {
      if (desc.accepts && !desc.accepts(o)) return false;
      if (wanted.empty()) return true;
      const TypeInfo* t = registry_.typeOf(o);
      return t != nullptr && t->name == wanted;
    };
    if (fits(target)) return &target;
    SceneObject* object = dynamic_cast<SceneObject*>(&target);
    if (object == nullptr) {
      if (auto* c = dynamic_cast<Component*>(&target)) object = &c->sceneObject();
    }
    if (object == nullptr) return nullptr;
    if (&target != object && wanted.empty() && fits(*object)) return object;
    for (const auto& c : object->components()) {
      if (fits(*c)) return c.get();
    }
    return nullptr;
  }

  // A path's first step is a root's name: an index of the roots (the first of each name,
  // as the scene's own lookup finds) keeps large scenes from being scanned per reference.
  SceneObject* findByPath(std::string_view path) {
    if (!rootsIndexed_) {
      for (SceneObject* root : scene_.rootObjects()) roots_.emplace(root->name(), root);
      rootsIndexed_ = true;
    }
    const std::size_t slash = path.find('/');
    auto it = roots_.find(path.substr(0, slash));
    if (it == roots_.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    if (SceneObject* found = it->second->find(path.substr(slash + 1))) return found;
    return scene_.find(path);  // a later root of the same name may hold it
  }

  Scene& scene_;
  const Registry& registry_;
  AssetDatabase& assets_;
  const std::map<std::string, Object*, std::less<>>& ids_;
  std::unordered_map<std::string_view, SceneObject*> roots_;
  bool rootsIndexed_ = false;
};

class Builder {
 public:
  Builder(const Registry& registry, Scene& scene, DataFaults& faults)
      : registry_(registry), scene_(scene), faults_(faults) {}

  void object(const json& j, const std::string& path, Transform* parent) {
    if (!j.is_object()) {
      faults_.add(path, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"name", "id", "active", "tag", "layer", "transform", "components", "children"},
                 path, "an object", faults_);
    if (!j.contains("name") || !j["name"].is_string()) {
      faults_.add(jsonPath(path, "name"), "an object needs a name (a string)");
      return;
    }
    SceneObject& o = scene_.createObject(j["name"].get<std::string>(), parent);
    if (j.contains("active")) {
      if (j["active"].is_boolean()) {
        o.setActive(j["active"].get<bool>());
      } else {
        faults_.add(jsonPath(path, "active"), "expects a bool, not " + describeJson(j["active"]));
      }
    }
    if (j.contains("tag")) {
      if (j["tag"].is_string()) {
        o.setTag(j["tag"].get<std::string>());
      } else {
        faults_.add(jsonPath(path, "tag"), "expects a string, not " + describeJson(j["tag"]));
      }
    }
    if (j.contains("layer")) {
      if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 &&
          j["layer"].get<int>() < 32) {
        o.setLayer(j["layer"].get<int>());
      } else {
        faults_.add(jsonPath(path, "layer"), "expects a layer number from 0 to 31");
      }
    }
    remember(j, path, o);
    if (j.contains("transform"))
      transform(j["transform"], jsonPath(path, "transform"), o.transform());
    if (j.contains("components")) {
      const json& list = j["components"];
      if (!list.is_array()) {
        faults_.add(jsonPath(path, "components"), "expects an array, not " + describeJson(list));
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
          component(list[i], jsonPath(jsonPath(path, "components"), i), o);
        }
      }
    }
    if (j.contains("children")) {
      const json& list = j["children"];
      if (!list.is_array()) {
        faults_.add(jsonPath(path, "children"), "expects an array, not " + describeJson(list));
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
          object(list[i], jsonPath(jsonPath(path, "children"), i), &o.transform());
        }
      }
    }
  }

  const std::vector<PendingFields>& pending() const { return pending_; }
  const std::map<std::string, Object*, std::less<>>& ids() const { return ids_; }

 private:
  void remember(const json& j, const std::string& path, Object& o) {
    if (!j.contains("id")) return;
    if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
      faults_.add(jsonPath(path, "id"), "expects a non-empty string");
      return;
    }
    const std::string id = j["id"].get<std::string>();
    if (!ids_.emplace(id, &o).second) {
      faults_.add(jsonPath(path, "id"), "the id '" + id + "' is used twice");
    }
  }

  void transform(const json& j, const std::string& path, Transform& t) {
    if (!j.is_object()) {
      faults_.add(path, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"position", "rotation", "scale"}, path, "a transform", faults_);
    struct NoReferences : ReferenceResolver {
      bool resolve(const json&, const TypeDesc&, const std::string& at, DataFaults& f,
                   Ref<Object>&) override {
        f.add(at, "a transform holds no references");
        return false;
      }
      bool checkContentPath(const std::string&, const std::string& at, DataFaults& f) override {
        f.add(at, "a transform names no files");
        return false;
      }
    } none;
    JsonValueReader reader(registry_, none, faults_);
    Value v;
    if (j.contains("position") && reader.read(j["position"], *TypeDesc::of(TypeKind::Vector3),
                                              jsonPath(path, "position"), v)) {
      t.setLocalPosition(*v.get<Vec3>());
    }
    if (j.contains("rotation") && reader.read(j["rotation"], *TypeDesc::of(TypeKind::Rotation),
                                              jsonPath(path, "rotation"), v)) {
      t.setLocalRotation(*v.get<Quat>());
    }
    if (j.contains("scale") &&
        reader.read(j["scale"], *TypeDesc::of(TypeKind::Vector3), jsonPath(path, "scale"), v)) {
      t.setLocalScale(*v.get<Vec3>());
    }
  }

  void component(const json& j, const std::string& path, SceneObject& o) {
    if (!j.is_object()) {
      faults_.add(path, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"type", "id", "enabled", "fields"}, path, "a component", faults_);
    if (!j.contains("type") || !j["type"].is_string()) {
      faults_.add(jsonPath(path, "type"), "a component needs a type (a string)");
      return;
    }
    const std::string typeName = j["type"].get<std::string>();
    std::string error;
    std::unique_ptr<Component> made = registry_.create(typeName, &error);
    if (!made) {
      faults_.add(jsonPath(path, "type"), error);
      return;
    }
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean()) {
        made->setEnabled(j["enabled"].get<bool>());
      } else {
        faults_.add(jsonPath(path, "enabled"), "expects a bool, not " + describeJson(j["enabled"]));
      }
    }
    Component& c = o.addComponent(std::move(made));
    remember(j, path, c);
    if (j.contains("fields")) {
      if (!j["fields"].is_object()) {
        faults_.add(jsonPath(path, "fields"),
                    "expects an object, not " + describeJson(j["fields"]));
      } else {
        pending_.push_back({&c, registry_.find(typeName), &j["fields"], jsonPath(path, "fields")});
      }
    }
  }

  const Registry& registry_;
  Scene& scene_;
  DataFaults& faults_;
  std::vector<PendingFields> pending_;
  std::map<std::string, Object*, std::less<>> ids_;
};

// Sets every field the builder met, once the whole tree exists so references may point
// anywhere in it.
void setFields(const Builder& builder, Scene& scene, const Registry& registry,
               AssetDatabase& assets, DataFaults& faults) {
  SceneReferences references(scene, registry, assets, builder.ids());
  JsonValueReader reader(registry, references, faults);
  for (const PendingFields& p : builder.pending()) {
    for (const auto& [field, value] : p.fields->items()) {
      const std::string at = jsonPath(p.path, field);
      const FieldInfo* info = p.type ? p.type->field(field) : nullptr;
      if (info == nullptr) {
        faults.add(at, "'" + (p.type ? p.type->name : std::string("?")) + "' has no field '" +
                           field + "'");
        continue;
      }
      if (info->access == FieldAccess::Code) {
        faults.add(
            at, "field '" + p.type->name + "." + field + "' is set by the code, not by scene data");
        continue;
      }
      Value v;
      if (!reader.read(value, *info->desc, at, v)) continue;
      if (Status s = registry.setField(*p.component, field, v); !s) faults.add(at, s.error());
    }
  }
}

}  // namespace

bool SceneLoader::build(const json& document, Scene& scene, DataFaults& faults) {
  const std::size_t before = faults.size();
  if (!document.is_object()) {
    faults.add("", "a scene file is an object with \"objects\"");
    return false;
  }
  checkMembers(document, {"objects"}, "", "a scene", faults);
  if (!document.contains("objects") || !document["objects"].is_array()) {
    faults.add("/objects", "a scene needs an array of objects");
    return false;
  }
  Builder builder(registry_, scene, faults);
  const json& objects = document["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    builder.object(objects[i], jsonPath("/objects", i), nullptr);
  }
  setFields(builder, scene, registry_, assets_, faults);
  return faults.size() == before;
}

bool SceneLoader::buildObject(const json& object, const std::string& at, Scene& scene,
                              DataFaults& faults) {
  const std::size_t before = faults.size();
  Builder builder(registry_, scene, faults);
  builder.object(object, at, nullptr);
  setFields(builder, scene, registry_, assets_, faults);
  return faults.size() == before;
}

}  // namespace platform
