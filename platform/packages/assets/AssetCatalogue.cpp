/*
 * Holds asset templates by key in a scene of its own and turns requests for copies into objects in
 * the active scene. A request is only queued when made, stamped with the current frame number;
 * advance later hands each request from an earlier frame to complete, which makes the copy and
 * settles the operation. Every lookup goes through find, so a key whose template has been
 * destroyed counts as unknown everywhere.
 */
#include "platform/packages/assets/AssetCatalogue.h"

#include <iterator>
#include <utility>

#include "platform/core/Context.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/scenes/SceneManager.h"

namespace platform {

namespace {
// "effects/explosion" gives "explosion"; a key without a slash is returned whole.
std::string lastSegment(const std::string& key) {
  const std::size_t slash = key.find_last_of('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}
}  // namespace

AssetCatalogue::AssetCatalogue(Context& context, SceneManager& scenes, const Clock& clock)
    : context_(context), scenes_(scenes), clock_(clock), holder_(context, "(asset templates)") {}

bool AssetCatalogue::makeRoom(const std::string& key) {
  if (key.empty()) {
    context_.log().error("an asset template needs a key");
    return false;
  }
  auto it = entries_.find(key);
  // Only the old template object goes here. Its map entry stays, with an empty reference, until
  // the caller assigns the new one over it.
  if (it != entries_.end() && it->second.root) holder_.destroyImmediate(*it->second.root);
  return true;
}

SceneObject* AssetCatalogue::addTemplate(const std::string& key, std::uint64_t downloadSize) {
  if (!makeRoom(key)) return nullptr;
  SceneObject& root = holder_.createObject(lastSegment(key));
  entries_[key] = Entry{Ref<SceneObject>(root), downloadSize};
  return &root;
}

SceneObject* AssetCatalogue::addTemplate(const std::string& key, std::uint64_t downloadSize,
                                         const SceneObject& original) {
  if (!makeRoom(key)) return nullptr;
  SceneObject& root = holder_.instantiate(original);
  // Sets the name explicitly, so the template carries the original's name whatever name the
  // cloning gave the copy.
  root.setName(original.name());
  entries_[key] = Entry{Ref<SceneObject>(root), downloadSize};
  return &root;
}

// The map can still hold an entry after its template was destroyed, so both the key and the
// reference are tested. The returned pointer refers into the map and is meant for immediate use.
const AssetCatalogue::Entry* AssetCatalogue::find(const AssetReference& reference) const {
  auto it = entries_.find(reference.key);
  if (it == entries_.end() || !it->second.root) return nullptr;
  return &it->second;
}

bool AssetCatalogue::contains(const AssetReference& reference) const {
  return find(reference) != nullptr;
}

SceneObject* AssetCatalogue::findTemplate(const AssetReference& reference) const {
  const Entry* entry = find(reference);
  return entry ? entry->root.get() : nullptr;
}

std::string AssetCatalogue::describe(const AssetReference& reference) const {
  if (!reference.isSet()) return "no asset is referenced";
  return "the catalogue has no asset '" + reference.key + "'";
}

InstantiateOperationPtr AssetCatalogue::instantiateAsync(const AssetReference& reference,
                                                         Vec3 position, Quat rotation) {
  auto operation = std::make_shared<InstantiateOperation>(reference);
  // Reported at once, where the faulty request is made; the operation still completes
  // on a later frame, like every other.
  if (!contains(reference)) {
    context_.log().error("cannot instantiate the asset: " + describe(reference));
  }
  // Queued even when the key is unknown, so the caller gets an operation that will settle and
  // never a null pointer.
  pending_.push_back(Request{operation, position, rotation, clock_.frameCount()});
  return operation;
}

std::optional<std::uint64_t> AssetCatalogue::getDownloadSize(
    const AssetReference& reference) const {
  const Entry* entry = find(reference);
  if (entry == nullptr) {
    context_.log().error("cannot tell the download size: " + describe(reference));
    return std::nullopt;
  }
  return entry->downloadSize;
}

void AssetCatalogue::advance() {
  if (pending_.empty()) return;
  const std::uint64_t now = clock_.frameCount();
  std::vector<Request> batch;
  // Completing a request runs callbacks, and these may call instantiateAsync. Emptying the queue
  // first lets them append to it without disturbing the loop over the batch.
  batch.swap(pending_);
  std::vector<Request> waiting;
  for (Request& request : batch) {
    // A request made in frame 10 is kept while the clock still reads 10 and completed once it
    // reads 11.
    if (request.frame >= now) {
      waiting.push_back(std::move(request));
    } else {
      complete(request);
    }
  }
  // Requests made by completion callbacks come after those that were already waiting.
  waiting.insert(waiting.end(), std::make_move_iterator(pending_.begin()),
                 std::make_move_iterator(pending_.end()));
  pending_ = std::move(waiting);
}

// Looks the template up again, since it may have been replaced or destroyed after the request was
// made; a replaced key yields a copy of the newer template. Each path ends in fail or succeed, so
// waiting callers are released in every case.
void AssetCatalogue::complete(Request& request) {
  InstantiateOperation& operation = *request.operation;
  const Entry* entry = find(operation.reference());
  if (entry == nullptr) {
    // Logged when the request was made, unless the template went away since.
    if (operation.reference().isSet() && entries_.count(operation.reference().key) != 0) {
      context_.log().error("cannot instantiate the asset: " + describe(operation.reference()));
    }
    operation.fail(describe(operation.reference()));
    return;
  }
  Scene* target = scenes_.activeScene();
  if (target == nullptr) {
    const std::string reason =
        "there is no active scene to create '" + operation.reference().key + "' in";
    context_.log().error("cannot instantiate the asset: " + reason);
    operation.fail(reason);
    return;
  }
  InstantiateOptions options;
  options.position = request.position;
  options.rotation = request.rotation;
  SceneObject& created = target->instantiate(*entry->root, options);
  // Comes last because it runs the callbacks, which may change the catalogue; the entry is not
  // used after this.
  operation.succeed(created);
}

}  // namespace platform
