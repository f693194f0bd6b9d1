/*
 * Turns a content path into a live object and keeps it under that path, so a second request gets
 * the same pointer. load is the way in: it picks a maker by prefix or extension, and JSON files go
 * on through loadJson and readAsset, where a reference met in a field comes back to load one level
 * deeper. loading_ holds the paths of that recursion and serves both the cycle check and the depth
 * limit. Collected faults decide whether a JSON asset is stored. Loaders must be registered before
 * a load that needs them.
 */
#include "platform/data/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/registry/Registry.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

namespace {
// Inside an asset only other assets can be referred to.
class AssetReferences : public ReferenceResolver {
 public:
  explicit AssetReferences(AssetDatabase& assets) : assets_(assets) {}
  bool resolve(const nlohmann::json& reference, const TypeDesc& desc, const std::string& path,
               DataFaults& faults, Ref<Object>& out) override {
    if (!reference.contains("asset")) {
      faults.add(path, "an asset can only refer to other assets ({\"asset\": \"path\"})");
      return false;
    }
    return assets_.resolveReference(reference, desc, path, faults, out);
  }
  bool checkContentPath(const std::string& relative, const std::string& path,
                        DataFaults& faults) override {
    return assets_.checkFile(relative, faults, path);
  }
  void noteSceneName(const std::string& name, const std::string& path,
                     const DataFaults& faults) override {
    // Under load the fault list is the one set up with the asset's own key, so the noted name
    // points at the asset file and not at whatever asked for it.
    assets_.noteSceneName(name, faults.file(), path);
  }

 private:
  AssetDatabase& assets_;
};
}  // namespace

// Writes out only on success; each failure adds a fault and leaves it alone. A missing member is
// reported at the reference itself, a wrong one at its "asset" member.
bool AssetDatabase::resolveReference(const nlohmann::json& reference, const TypeDesc& desc,
                                     const std::string& path, DataFaults& faults,
                                     Ref<Object>& out) {
  const std::string at = jsonPath(path, "asset");
  const nlohmann::json* name = jsonMember(reference, "asset");
  if (name == nullptr) {
    faults.add(path, "a reference to an asset is {\"asset\": \"path\"}");
    return false;
  }
  if (!name->is_string()) {
    faults.add(at, "expects a content path, not " + describeJson(*name));
    return false;
  }
  // May recurse: the named asset is loaded completely, with its own references, before the asset
  // that names it goes on.
  Object* asset = load(name->get_ref<const std::string&>(), faults, at);
  if (asset == nullptr) return false;
  // An empty accepts takes an asset of whatever kind. A refused asset has still been loaded and
  // stays in assets_ until it is released.
  if (desc.accepts && !desc.accepts(*asset)) {
    faults.add(at, "is not an asset of the kind this field takes");
    return false;
  }
  out = Ref<Object>(asset);
  return true;
}

bool AssetDatabase::checkFile(std::string_view relative, DataFaults& faults,
                              const std::string& at) const {
  std::filesystem::path file;
  if (Status s = root_.resolve(relative, file); !s) {
    faults.add(at, s.error());
    return false;
  }
  if (const FileCheck found = checkRegularFile(file); found != FileCheck::Regular) {
    faults.add(at, found == FileCheck::Missing
                       ? "there is no file '" + std::string(relative) + "'"
                       : "'" + std::string(relative) + "' " + describeFileCheck(found));
    return false;
  }
  return true;
}

AssetDatabase::AssetDatabase(ContentRoot root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

void AssetDatabase::addFileLoader(std::string extension, FileLoader loader, StandIn standIn) {
  loaders_[std::move(extension)] = FileKind{std::move(loader), std::move(standIn)};
}

// load looks up the whole path, so the name has to carry the "builtin:" prefix to be found.
void AssetDatabase::addBuiltin(std::string name, Builtin make) {
  builtins_[std::move(name)] = std::move(make);
}

void AssetDatabase::addJsonLoader(std::string typeName, JsonLoader loader) {
  jsonLoaders_[std::move(typeName)] = std::move(loader);
}

// The database keeps ownership of the returned object; a caller that wants it to survive
// releaseUnreferenced must hold a reference to it.
Object* AssetDatabase::load(std::string_view path, DataFaults& faults, const std::string& at) {
  if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
  const std::string key(path);
  // The path is still being loaded further up the call stack. If a.json names b.json and b.json
  // names a.json, the second request for a.json ends here instead of recursing forever.
  if (loading_.count(key) != 0) {
    faults.add(at, "asset '" + key + "' refers back to itself");
    return nullptr;
  }
  std::shared_ptr<Object> made;
  if (key.rfind("builtin:", 0) == 0) {
    auto b = builtins_.find(key);
    if (b == builtins_.end()) {
      faults.add(at, "there is no built-in asset '" + key + "'");
      return nullptr;
    }
    made = b->second();
  } else {
    std::filesystem::path file;
    if (Status s = root_.resolve(key, file); !s) {
      faults.add(at, s.error());
      return nullptr;
    }
    if (const FileCheck found = checkRegularFile(file); found != FileCheck::Regular) {
      faults.add(at, found == FileCheck::Missing
                         ? "there is no asset '" + key + "'"
                         : "asset '" + key + "' " + describeFileCheck(found));
      return nullptr;
    }
    const std::string extension = file.extension().string();
    const std::string name = file.stem().string();
    // Marked only after the checks above, which return early; from here each branch runs on to the
    // erase below, so a failed load does not leave its key behind and can be tried again.
    loading_.insert(key);
    if (extension == ".json") {
      // A separate list under the asset's key, so faults inside the asset carry its file and JSON
      // path. It also starts empty, which lets loadJson judge this asset without counting the
      // caller's earlier faults.
      DataFaults own(key);
      made = loadJson(file, name, own);
      faults.append(own);
    } else if (auto l = loaders_.find(extension); l != loaders_.end()) {
      std::unique_ptr<Object> read;
      Status s = l->second.load(file, read);
      if (!s && standIns_ && l->second.standIn) {
        read = l->second.standIn(*this);
        if (read) {
          faults.warn(at, "asset '" + key + "': " + s.error() + "; it is replaced by a stand-in");
          s = Status::ok();
        }
      }
      if (!s) {
        faults.add(at, "asset '" + key + "': " + s.error());
      } else if (read) {
        read->setName(name);
        made = std::move(read);
      }
    } else {
      faults.add(at, "asset '" + key + "' is of a kind nothing reads (" + extension + ")");
    }
    loading_.erase(key);
  }
  // Failures are not remembered: the next request for the path reads the file again.
  if (!made) return nullptr;
  Object* raw = made.get();
  assets_.emplace(key, std::move(made));
  return raw;
}

// The kind is part of the key, so one file can be held in several decoded forms. Kind "pixels"
// with "/c/a/../b.png" gives "pixels:/c/b.png", the same key that "/c/b.png" gives.
Status AssetDatabase::loadShared(const std::filesystem::path& file, std::string_view kind,
                                 const FileLoader& make, std::shared_ptr<Object>& out) {
  std::string key(kind);
  key += ':';
  key += file.lexically_normal().generic_string();
  if (auto it = shared_.find(key); it != shared_.end()) {
    out = it->second;
    return Status::ok();
  }
  std::unique_ptr<Object> made;
  if (Status s = make(file, made); !s) return s;
  if (!made) return Status::fail("nothing was made of the file");
  made->setName(file.stem().string());
  // From here both shared_ and out own the object. That second owner is what readAsset sees in
  // use_count when it decides whether an asset may be renamed.
  std::shared_ptr<Object> kept(std::move(made));
  shared_.emplace(std::move(key), kept);
  out = std::move(kept);
  return Status::ok();
}

// load has already put this asset into loading_, so the first of a chain sees a size of 1. With a
// limit of 32 the 32nd nested asset still passes, and the 33rd is refused before its file is read.
std::shared_ptr<Object> AssetDatabase::loadJson(const std::filesystem::path& file,
                                                const std::string& name, DataFaults& faults) {
  // Every asset being loaded is one link of the chain that reached this one.
  if (loading_.size() > static_cast<std::size_t>(kMaxAssetNesting)) {
    faults.add("", "lies more than " + std::to_string(kMaxAssetNesting) +
                       " assets deep in assets that name one another");
    return nullptr;
  }
  nlohmann::json doc;
  if (!readJsonFile(file, doc, faults)) return nullptr;
  std::shared_ptr<Object> made;
  // The guarded call's own result is not used; made and the fault list carry the outcome.
  readGuarded(faults, "", [&] {
    made = readAsset(doc, name, faults);
    return true;
  });
  // One fault anywhere in the file is enough to drop the asset, even when an object was made.
  if (!faults.empty()) return nullptr;
  return made;
}

std::shared_ptr<Object> AssetDatabase::readAsset(const nlohmann::json& doc,
                                                 const std::string& fileName, DataFaults& faults) {
  const nlohmann::json* type = jsonMember(doc, "type");
  if (type == nullptr || !type->is_string()) {
    faults.add("", "an asset file is an object with a \"type\"");
    return nullptr;
  }
  // Unknown members are reported without stopping, so one load can show several mistakes; the
  // faults still refuse the asset in the end.
  for (const auto& [key, unused] : doc.items()) {
    (void)unused;
    if (key != "type" && key != "name" && key != "fields") {
      faults.add(jsonPath("", key), "is not a member of an asset (type, name, fields)");
    }
  }
  // The file's stem is the default and a string "name" overrides it: rock.json is called "rock"
  // unless it says otherwise.
  std::string name = fileName;
  if (const nlohmann::json* given = jsonMember(doc, "name")) {
    if (given->is_string()) {
      name = given->get<std::string>();
    } else {
      faults.add("/name", "expects a string, not " + describeJson(*given));
    }
  }
  const nlohmann::json* fields = jsonMember(doc, "fields");
  if (fields != nullptr && !fields->is_object()) {
    faults.add("/fields", "expects an object, not " + describeJson(*fields));
    return nullptr;
  }
  const std::string& typeName = type->get_ref<const std::string&>();
  // Custom loaders are asked before the registry, so a type known to both is read by its loader.
  if (auto custom = jsonLoaders_.find(typeName); custom != jsonLoaders_.end()) {
    // Lets a loader count on getting an object when the file has no "fields"; being static, it
    // outlives the call.
    static const nlohmann::json kNoFields = nlohmann::json::object();
    std::shared_ptr<Object> made;
    readGuarded(faults, "/fields", [&] {
      made = custom->second(fields != nullptr ? *fields : kNoFields, "/fields", *this, faults);
      return true;
    });
    // Faults found before the loader ran, such as an unknown member, also discard what it made.
    if (!faults.empty() || !made) return nullptr;
    // An object held elsewhere too (a shared picture) keeps the name it was made with.
    if (made.use_count() == 1) made->setName(name);
    return made;
  }
  const TypeInfo* info = registry_.find(typeName);
  // A type can be registered without being creatable as an asset; the two cases get different
  // messages.
  if (info == nullptr || !info->createAsset) {
    faults.add("/type", info == nullptr ? "unknown asset type '" + typeName + "'"
                                        : "'" + typeName + "' is not an asset type");
    return nullptr;
  }
  std::unique_ptr<Object> asset = info->createAsset();
  asset->setName(name);
  if (fields != nullptr) {
    AssetReferences references(*this);
    JsonValueReader reader(registry_, references, faults);
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      // Plain names, not structured bindings: the guarded reading below captures them.
      const std::string& field = it.key();
      const nlohmann::json& value = it.value();
      const std::string at = jsonPath("/fields", field);
      const FieldInfo* fieldInfo = info->field(field);
      // Goes on to the next field, so that all unknown fields are reported in one pass.
      if (fieldInfo == nullptr) {
        faults.add(at, "'" + typeName + "' has no field '" + field + "'");
        continue;
      }
      // Each field is guarded separately, so a fault is placed at that field and the remaining
      // ones are still read.
      readGuarded(faults, at, [&] {
        Value v;
        if (!reader.read(value, *fieldInfo->desc, at, v)) return false;
        if (Status s = registry_.setFieldFromData(*asset, field, v); !s) {
          faults.add(at, s.error());
        }
        return true;
      });
    }
  }
  if (!faults.empty()) return nullptr;
  return asset;
}

// Uses the same resolver as registered fields, so a custom loader's references also pass through
// load and its cycle check.
bool AssetDatabase::readValue(const nlohmann::json& value, const TypeDesc& desc,
                              const std::string& path, DataFaults& faults, Value& out) {
  AssetReferences references(*this);
  JsonValueReader reader(registry_, references, faults);
  return reader.read(value, desc, path, out);
}

// The list is borrowed, not owned: it must outlive the check, which ends when this is called with
// an empty function. That also drops the pointer.
void AssetDatabase::checkSceneNames(std::function<bool(std::string_view)> known,
                                    std::vector<DataFault>* unknown) {
  knownScene_ = std::move(known);
  unknownScenes_ = knownScene_ ? unknown : nullptr;
}

void AssetDatabase::noteSceneName(std::string_view name, const std::string& file,
                                  const std::string& path) {
  if (!knownScene_ || unknownScenes_ == nullptr || knownScene_(name)) return;
  unknownScenes_->push_back(
      {file, path, "names the scene '" + std::string(name) + "', which is not in the content"});
}

// If a sprite refers to a texture whose path sorts before its own, the first sweep frees the
// sprite, the second the texture, and a third finds nothing: the result is 2. Shared objects
// trigger another sweep but are not counted.
std::size_t AssetDatabase::releaseUnreferenced() {
  std::size_t released = 0;
  // Freeing one asset can leave another unreferenced (a sprite its texture): sweep until
  // nothing more goes.
  for (bool again = true; again;) {
    again = false;
    for (auto it = assets_.begin(); it != assets_.end();) {
      if (!it->second->isReferenced()) {
        it = assets_.erase(it);
        ++released;
        again = true;
      } else {
        ++it;
      }
    }
    for (auto it = shared_.begin(); it != shared_.end();) {
      if (!it->second->isReferenced()) {
        it = shared_.erase(it);
        again = true;
      } else {
        ++it;
      }
    }
  }
  return released;
}

}  // namespace platform
