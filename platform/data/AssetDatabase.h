// AssetDatabase: the assets of the content folder, loaded once by path and kept until
// nothing refers to them. An asset is a JSON file naming a registered type and its fields
// ({"type": "Material", "fields": {...}}), a file some module knows how to read (a WAV
// clip, registered by extension), or a built-in ("builtin:cube"). Faults are reported with
// the file and JSON path; a faulty asset is not kept. What several assets show of one file (a
// PNG's texture, shown by the file's sprite and by texture assets naming it) is decoded once
// and shared. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Status.h"
#include "platform/core/registry/TypeDesc.h"
#include "platform/core/registry/Value.h"
#include "platform/data/ContentRoot.h"
#include "platform/data/DataFaults.h"

namespace platform {

class Log;
class Registry;

// Assets naming assets that name assets...: each is loaded inside the one that names it, so a
// chain without bound would exhaust the stack. Content chains are a few links long.
inline constexpr int kMaxAssetNesting = 32;

class AssetDatabase {
 public:
  using FileLoader =
      std::function<Status(const std::filesystem::path& file, std::unique_ptr<Object>& out)>;
  using Builtin = std::function<std::unique_ptr<Object>()>;
  // What stands in for a media file that cannot be decoded (a damaged sound or picture), so
  // that one bad file costs its sound or its picture, not the scene that names it.
  using StandIn = std::function<std::unique_ptr<Object>(AssetDatabase& assets)>;
  // Reads the "fields" of an asset file of one type itself (types that are not plain
  // registered objects: a material needs its shader first). Faults go to `faults` with
  // paths under `at`; `assets` resolves {"asset": ...} references inside.
  // A loader may return an object the database already holds (one that loadShared gave): the
  // asset is then that object, under its own name.
  using JsonLoader =
      std::function<std::shared_ptr<Object>(const nlohmann::json& fields, const std::string& at,
                                            AssetDatabase& assets, DataFaults& faults)>;

  AssetDatabase(ContentRoot root, const Registry& registry);

  const ContentRoot& root() const { return root_; }
  // A file kind. With a stand-in, a file that does not decode is a warning (the file and its
  // fault, and what stands in) and the stand-in is the asset, unless stand-ins are off.
  void addFileLoader(std::string extension, FileLoader loader, StandIn standIn = {});
  // On by default; a check of the content turns them off, so damaged files are faults there.
  void setStandIns(bool on) { standIns_ = on; }
  bool standIns() const { return standIns_; }
  void addBuiltin(std::string name, Builtin make);
  void addJsonLoader(std::string typeName, JsonLoader loader);
  const Registry& registry() const { return registry_; }

  // The asset at a content path (or a built-in name); null with faults added when it
  // cannot be had. `at` is where the request stands in the file that asks, for messages.
  Object* load(std::string_view path, DataFaults& faults, const std::string& at);

  // Reads a value of an asset file the way a registered field would be read (references
  // may name other assets); for JSON loaders.
  bool readValue(const nlohmann::json& json, const TypeDesc& desc, const std::string& path,
                 DataFaults& faults, Value& out);

  // Resolves {"asset": "path"} for a field of shape `desc` (the asset must be of its kind).
  bool resolveReference(const nlohmann::json& reference, const TypeDesc& desc,
                        const std::string& path, DataFaults& faults, Ref<Object>& out);

  // What `make` decodes from `file` (a file resolve() gave) as `kind`, made the first time it is
  // asked for and shared by every later request: the one copy of a file's pixels that its
  // sprite and its texture assets show. Kept while an asset or a handle refers to it. On
  // failure `out` is untouched and nothing is kept.
  Status loadShared(const std::filesystem::path& file, std::string_view kind,
                    const FileLoader& make, std::shared_ptr<Object>& out);

  // Whether `relative` names a file of the content folder that may be read; if not, adds
  // a fault at `at` saying why (it leaves the folder, there is no such file).
  bool checkFile(std::string_view relative, DataFaults& faults, const std::string& at) const;

  // Scene names read from data are taken as they are (opening a scene that is not there is
  // what fails). A check of the content asks for them: from now on every name that `known`
  // refuses is added to `unknown` with the file and JSON path that gave it. Empty `known`
  // stops the check.
  void checkSceneNames(std::function<bool(std::string_view)> known,
                       std::vector<DataFault>* unknown);
  // For the loaders' resolvers: a scene name read at `path` of `file`.
  void noteSceneName(std::string_view name, const std::string& file, const std::string& path);

  // Frees the assets (and shared objects) no handle refers to; returns how many assets went.
  std::size_t releaseUnreferenced();
  // Assets by path; shared objects are counted apart.
  std::size_t count() const { return assets_.size(); }
  std::size_t sharedCount() const { return shared_.size(); }

 private:
  std::shared_ptr<Object> loadJson(const std::filesystem::path& file, const std::string& name,
                                   DataFaults& faults);
  std::shared_ptr<Object> readAsset(const nlohmann::json& doc, const std::string& fileName,
                                    DataFaults& faults);

  ContentRoot root_;
  const Registry& registry_;
  struct FileKind {
    FileLoader load;
    StandIn standIn;
  };
  std::map<std::string, FileKind, std::less<>> loaders_;
  bool standIns_ = true;
  std::map<std::string, Builtin, std::less<>> builtins_;
  std::map<std::string, JsonLoader, std::less<>> jsonLoaders_;
  // Shared pointers, as an asset may be an object that shared_ (or another asset) holds too.
  std::map<std::string, std::shared_ptr<Object>, std::less<>> assets_;
  std::map<std::string, std::shared_ptr<Object>, std::less<>> shared_;  // by kind and file
  std::set<std::string, std::less<>> loading_;  // to refuse assets that contain themselves
  std::function<bool(std::string_view)> knownScene_;
  std::vector<DataFault>* unknownScenes_ = nullptr;
};

}  // namespace platform
