/*
 * Reads the list of scenes and builds scenes from their JSON files, either at once or in two
 * stages. In the staged form a worker thread reads and parses the document while the caller polls
 * progress, and build then joins the worker and creates the objects on the calling thread. The
 * split exists because building goes through the asset database, which belongs to the main thread.
 * The build list has to be read first, since prepare refuses names that are not on it.
 */
#include "platform/data/ContentSource.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"
#include "platform/data/SceneLoader.h"

namespace platform {

namespace {

// `progress` runs from 0 to 0.5 while reading; parsing brings it to 1.
bool readJsonFile(const ContentRoot& root, const std::string& relative, nlohmann::json& out,
                  DataFaults& faults, std::atomic<float>* progress = nullptr) {
  std::filesystem::path file;
  if (Status s = root.resolve(relative, file); !s) {
    faults.add("", s.error());
    return false;
  }
  std::function<void(float)> report;
  if (progress != nullptr) {
    // A share of 0.5 is shown as 0.25. Relaxed order is enough, as the number guards no other
    // data.
    report = [progress](float share) { progress->store(0.5f * share, std::memory_order_relaxed); };
  }
  if (!readJsonFile(file, out, faults, JsonLimits{}, report)) return false;
  if (progress != nullptr) progress->store(1.0f, std::memory_order_relaxed);
  return true;
}

// The names of a parsed build list; `scenes` is left empty on any fault.
bool readBuildListDocument(const nlohmann::json& doc, std::vector<std::string>& scenes,
                           DataFaults& faults) {
  scenes.clear();
  if (!doc.is_object()) {
    faults.add("", "a build list is an object with an array \"scenes\", not " + describeJson(doc));
    return false;
  }
  // Remembers faults without stopping, so one pass reports bad members, bad names and duplicates
  // together.
  bool ok = true;
  for (const auto& [key, unused] : doc.items()) {
    (void)unused;
    if (key != "scenes") {
      faults.add(jsonPath("", key), "is not a member of a build list (scenes)");
      ok = false;
    }
  }
  const nlohmann::json* list = jsonMember(doc, "scenes");
  if (list == nullptr) {
    faults.add("/scenes", "a build list needs an array of scene names");
    return false;
  }
  if (!list->is_array()) {
    faults.add("/scenes", "expects an array of scene names, not " + describeJson(*list));
    return false;
  }
  std::vector<std::string> names;
  names.reserve(list->size());
  // The views stay valid because the document is not changed while the set is in use.
  std::unordered_set<std::string_view> seen;  // views of the document's strings
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const std::string at = jsonPath("/scenes", i);
    if (!entry.is_string() || !ContentRoot::isSceneName(entry.get_ref<const std::string&>())) {
      faults.add(at, "expects a scene name (no '/', '\\' or control characters)");
      ok = false;
      continue;
    }
    const std::string& name = entry.get_ref<const std::string&>();
    if (!seen.insert(name).second) {
      faults.add(at, "the scene '" + name + "' is listed twice");
      ok = false;
      continue;
    }
    names.push_back(name);
  }
  // All or nothing: one bad entry leaves the caller's list empty, not partly filled.
  if (ok) scenes = std::move(names);
  return ok;
}

// Reads and parses on its own thread; builds on the main thread.
class ContentPreparation : public ScenePreparation {
 public:
  // The worker gets its own copy of the root, so it does not depend on the source that started it.
  // It uses only the file name, document, faults and progress of this object, and leaves the
  // registry, assets and log to build.
  ContentPreparation(const ContentRoot& root, std::string file, const Registry& registry,
                     AssetDatabase& assets, Log& log)
      : file_(std::move(file)), faults_(file_), registry_(registry), assets_(assets), log_(log) {
    worker_ = std::thread([this, root] {
      readJsonFile(root, file_, document_, faults_, &progress_);
      // Set after a failed read too, so waiting ends either way and build reports the faults. The
      // release store pairs with the acquire load in ready.
      done_.store(true, std::memory_order_release);
    });
  }
  ~ContentPreparation() override {
    // The thread writes to members of this object, so it must end before they are destroyed;
    // destroying a joinable std::thread would also terminate the program.
    if (worker_.joinable()) worker_.join();
  }

  float progress() const override {
    return ready() ? 1.0f : progress_.load(std::memory_order_relaxed);
  }
  bool ready() const override { return done_.load(std::memory_order_acquire); }
  void waitUntilReady() override {
    if (worker_.joinable()) worker_.join();
  }

  Status build(Scene& scene) override {
    // After the join the document and faults have no other user, so they are read without a lock.
    // Calling build before the worker is done simply blocks.
    if (worker_.joinable()) worker_.join();
    if (faults_.empty()) {
      SceneLoader loader(registry_, assets_);
      loader.build(document_, scene, faults_);
    }
    // Warnings, such as a replaced sound, are logged even when the scene builds without faults.
    for (const DataFault& w : faults_.warnings()) log_.warning(w.text());
    if (faults_.empty()) return Status::ok();
    for (const DataFault& f : faults_.all()) log_.error(f.text());
    // Gives "1 fault in scenes/hub.json" or "3 faults in scenes/hub.json"; the details are in the
    // log.
    return Status::fail(std::to_string(faults_.size()) +
                        (faults_.size() == 1 ? " fault" : " faults") + " in " + file_);
  }

 private:
  std::string file_;
  DataFaults faults_;
  nlohmann::json document_;
  std::atomic<bool> done_{false};
  std::atomic<float> progress_{0.0f};
  const Registry& registry_;
  AssetDatabase& assets_;
  Log& log_;
  std::thread worker_;
};

}  // namespace

bool readBuildListText(std::string_view text, std::vector<std::string>& scenes,
                       DataFaults& faults) {
  // Cleared here as well, because a parse failure returns before the document reader would do it.
  scenes.clear();
  nlohmann::json doc;
  if (!parseJsonText(text, doc, faults)) return false;
  return readBuildListDocument(doc, scenes, faults);
}

// "hub" becomes "scenes/hub.json". The name is not checked here; callers test it with isSceneName
// first.
std::string sceneFilePath(std::string_view name) {
  return "scenes/" + std::string(name) + ".json";
}

ContentSource::ContentSource(ContentRoot root, const Registry& registry, AssetDatabase& assets,
                             Log& log)
    : root_(std::move(root)), registry_(registry), assets_(assets), log_(log) {}

bool ContentSource::readBuildList(DataFaults& faults) {
  // A failed read leaves no names from an earlier list, and prepare then returns null for every
  // scene.
  scenes_.clear();
  nlohmann::json doc;
  if (!readJsonFile(root_, "build.json", doc, faults)) return false;
  return readBuildListDocument(doc, scenes_, faults);
}

bool ContentSource::has(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s == name) return true;
  }
  return false;
}

std::unique_ptr<ScenePreparation> ContentSource::prepare(std::string_view name) {
  if (!has(name) || !ContentRoot::isSceneName(name)) return nullptr;
  return std::make_unique<ContentPreparation>(root_, sceneFilePath(name), registry_, assets_, log_);
}

// Does not consult the build list, so a scene outside it can be built. Blocks until done and
// leaves the faults to the caller instead of logging them.
bool ContentSource::buildNow(std::string_view name, Scene& scene, DataFaults& faults) {
  if (!ContentRoot::isSceneName(name)) {
    faults.add("", "'" + std::string(name) + "' is not a scene name");
    return false;
  }
  nlohmann::json doc;
  if (!readJsonFile(root_, sceneFilePath(name), doc, faults)) return false;
  SceneLoader loader(registry_, assets_);
  return loader.build(doc, scene, faults);
}

}  // namespace platform
