/*
 * Builds scene objects from parsed JSON in two passes over one tree. The first pass, in Builder,
 * creates objects, transforms, components and the nodes of placed models, and queues the fields of
 * each component instead of setting them. The second pass, in setFields, reads the queued fields,
 * with SceneReferences looking up ids and paths in the finished tree through the maps that the
 * first pass filled. The queue points into the JSON document and the lookups borrow the builder's
 * maps, so both must outlive the second pass. Problems are gathered as faults while the rest of
 * the data is still read, and success means that the number of faults did not change.
 */
#include "platform/data/SceneLoader.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/Registry.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"
#include "platform/data/PlacedModel.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace platform {

using nlohmann::json;

namespace {

// The objects a model placed (the object that names it and every node), with the model.
using ModelObjects = std::unordered_map<const SceneObject*, const PlacedModel*>;

// One component's "fields" object, put aside until the tree is complete. `fields` points into the
// document, `component` at an object the scene already holds, and `type` may be null, which
// setFields allows for. The path is a copy because the builder's own path moves on.
struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* fields;
  std::string path;
};

// Goes through the whole object even after a mismatch, so each unknown member gets its own fault
// with the allowed names listed. The builder ignores the result and still reads the members it
// knows, while a reference with an unknown member is refused outright.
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
  // Keeps references to the two maps, not copies, so the builder that owns them has to live as
  // long as this resolver.
  SceneReferences(Scene& scene, const Registry& registry, AssetDatabase& assets,
                  const std::map<std::string, Object*, std::less<>>& ids,
                  const ModelObjects& models)
      : scene_(scene), registry_(registry), assets_(assets), ids_(ids), models_(models) {}

  bool resolve(const json& reference, const TypeDesc& desc, const std::string& path,
               DataFaults& faults, Ref<Object>& out) override {
    if (!checkMembers(reference, {"ref", "asset", "component"}, path, "a reference", faults))
      return false;
    // Tested before "ref": a reference that has both members goes to the asset database, and the
    // scene lookup below does not run.
    if (reference.contains("asset"))
      return assets_.resolveReference(reference, desc, path, faults, out);
    const json* refJson = jsonMember(reference, "ref");
    if (refJson == nullptr) {
      faults.add(path, "a reference is {\"ref\": ...} or {\"asset\": ...}");
      return false;
    }
    if (!refJson->is_string()) {
      faults.add(jsonPath(path, "ref"), "expects a path or an #id, not " + describeJson(*refJson));
      return false;
    }
    const std::string ref = refJson->get<std::string>();
    Object* target = nullptr;
    if (!ref.empty() && ref[0] == '#') {
      // For "#door" this looks up "door". The map's transparent comparison takes the view without
      // building a string. A lone "#" looks up the empty id, which Builder::remember refuses to
      // store, so it names nothing.
      auto it = ids_.find(std::string_view(ref).substr(1));
      if (it != ids_.end()) target = it->second;
    } else {
      target = findByPath(ref);
    }
    if (target == nullptr) {
      // The note about a model is asked for only when the reference is a path, since an id has no
      // steps that could be followed into a model.
      faults.add(jsonPath(path, "ref"), "'" + ref + "' names nothing in this scene" +
                                            (ref.empty() || ref[0] == '#' ? "" : modelNote(ref)));
      return false;
    }
    std::string wanted;
    if (const json* component = jsonMember(reference, "component")) {
      if (!component->is_string()) {
        faults.add(jsonPath(path, "component"), "expects a type name");
        return false;
      }
      wanted = component->get<std::string>();
    }
    // The target found may not itself suit the field: a path finds a scene object, while the field
    // may take one of its components.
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
    // A type description without an `accepts` test lets any object through. A wanted name must
    // equal the name the registry gives for the object's type, so an object unknown to the
    // registry fails whenever a name is asked for.
    auto fits = [&](Object& o) {
      if (desc.accepts && !desc.accepts(o)) return false;
      if (wanted.empty()) return true;
      const TypeInfo* t = registry_.typeOf(o);
      return t != nullptr && t->name == wanted;
    };
    if (fits(target)) return &target;
    // An id may belong to a component. When that component does not fit, the search widens to the
    // object that holds it and then to its other components; a target that is neither kind ends
    // the search.
    SceneObject* object = dynamic_cast<SceneObject*>(&target);
    if (object == nullptr) {
      if (auto* c = dynamic_cast<Component*>(&target)) object = &c->sceneObject();
    }
    if (object == nullptr) return nullptr;
    // The owning object is offered only when no component type was named, and only when the target
    // was a component, as a target that is the object itself has just been tried.
    if (&target != object && wanted.empty() && fits(*object)) return object;
    for (const auto& c : object->components()) {
      if (fits(*c)) return c.get();
    }
    return nullptr;
  }

  // What the scene's own lookup finds (the first child of each name at every step, trying
  // each root of the first step's name in turn), through indexes made as lookups pass, so
  // that neither many references nor long lists of siblings are scanned once per reference.
  SceneObject* findByPath(std::string_view path) {
    // The index is made at the first lookup by path and not refreshed, so roots created later
    // would not be found. This works because fields are read after the tree is built.
    if (!rootsIndexed_) {
      for (SceneObject* root : scene_.rootObjects()) roots_[root->name()].push_back(root);
      rootsIndexed_ = true;
    }
    const std::size_t slash = path.find('/');
    // Without a slash `slash` is npos and substr gives the whole path, so "Canvas" and the first
    // step of "Canvas/Panel" use the same lookup.
    auto it = roots_.find(path.substr(0, slash));
    if (it == roots_.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second.front();
    // Only roots are tried in turn. With two roots named "Canvas", "Canvas/Panel" finds the second
    // one's panel if the first has none; below the root, walk follows just the first child of each
    // name and does not go back.
    for (SceneObject* root : it->second) {
      if (SceneObject* found = walk(*root, path.substr(slash + 1))) return found;
    }
    return nullptr;
  }

  // `path` below `from`; empty steps are skipped, and a path of none names nothing.
  SceneObject* walk(SceneObject& from, std::string_view path) {
    // For "A//B" the parts are "A", an empty one that is skipped, and "B". For the reference
    // "Canvas/" nothing is left after the root, `at` stays at `from`, and the result is null
    // rather than the root.
    SceneObject* at = &from;
    while (!path.empty()) {
      const std::size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (part.empty()) continue;
      at = childNamed(*at, part);
      if (at == nullptr) return nullptr;
    }
    return at == &from ? nullptr : at;
  }

  SceneObject* childNamed(SceneObject& at, std::string_view name) {
    // The children of an object are indexed the first time a path passes through it, and later
    // lookups reuse that. Like the root index, it would miss children added afterwards.
    auto [index, fresh] = children_.try_emplace(&at);
    if (fresh) {
      for (std::size_t i = 0; i < at.childCount(); ++i) {
        index->second.emplace(at.child(i).name(), &at.child(i));  // keeps the first
      }
    }
    const auto child = index->second.find(name);
    return child == index->second.end() ? nullptr : child->second;
  }

  // For a path that finds nothing where it enters a placed model (under its object or one of
  // its nodes, on the first root of its name): the node that the model lacks.
  std::string modelNote(std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return {};
    // Reads the root index without making it, relying on resolve having called findByPath with the
    // same path just before.
    auto root = roots_.find(path.substr(0, slash));
    if (root == roots_.end()) return {};
    SceneObject* at = root->second.front();
    std::string reached(path.substr(0, slash));
    path = path.substr(slash + 1);
    while (!path.empty()) {
      const std::size_t next = path.find('/');
      const std::string_view part = path.substr(0, next);
      path = next == std::string_view::npos ? std::string_view() : path.substr(next + 1);
      if (part.empty()) continue;
      SceneObject* child = childNamed(*at, part);
      if (child == nullptr) {
        auto placed = models_.find(at);
        // The map holds the object that named the model as well as its nodes, so finding `at` here
        // means the missing step was looked for inside a model. For "Robot/Body/Arm" with no "Arm"
        // below the node "Body", the note names 'Arm' under 'Robot/Body'. Under an object the
        // scene added itself there is no note.
        if (placed == models_.end()) return {};
        return ": the model '" + placed->second->asset + "' has no node '" + std::string(part) +
               "' under '" + reached + "'";
      }
      at = child;
      reached += '/';
      reached += part;
    }
    return {};
  }

  Scene& scene_;
  const Registry& registry_;
  AssetDatabase& assets_;
  const std::map<std::string, Object*, std::less<>>& ids_;
  const ModelObjects& models_;
  // Names are views of the objects' own, which no field read renames.
  std::unordered_map<std::string_view, std::vector<SceneObject*>> roots_;
  // For each object passed so far, its children by name. An object without children gets an empty
  // entry, so it is not scanned again.
  std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, SceneObject*>>
      children_;
  // A flag of its own, because an empty root index can also mean that the scene has no roots.
  bool rootsIndexed_ = false;
};

// One step more on a JSON path for as long as the step lives: a walk down the tree keeps one
// path, which every level lengthens and shortens again, instead of a copy per level.
class PathStep {
 public:
  // The old length is taken in the initialiser list, before the body appends. Giving jsonPath an
  // empty path yields just the new step, which is then added to the shared string.
  PathStep(std::string& path, std::string_view member) : path_(path), length_(path.size()) {
    path_ += jsonPath("", member);
  }
  PathStep(std::string& path, std::size_t index) : path_(path), length_(path.size()) {
    path_ += jsonPath("", index);
  }
  // Cuts back to the remembered length, so steps must end in the reverse order of their creation,
  // as nested scopes do. It also runs when an exception leaves the scope, which gives the next
  // sibling a correct path after a failed one.
  ~PathStep() { path_.resize(length_); }
  PathStep(const PathStep&) = delete;
  PathStep& operator=(const PathStep&) = delete;

 private:
  std::string& path_;
  std::size_t length_;
};

// The children a model gave an object, by name, for the scene data's children to merge into;
// the first scene child of a name takes it.
using ModelChildren = std::unordered_map<std::string_view, SceneObject*>;

// The first pass. `objects` and `object` call each other down the tree, and `object` hands its
// parts to `transform`, `component` and `placeModel`, all of which work at the shared `path_`. A
// caller adds a PathStep before descending, so the callee can report faults at `path_` directly.
class Builder {
 public:
  Builder(const Registry& registry, AssetDatabase& assets, Scene& scene, DataFaults& faults,
          std::string at)
      : registry_(registry),
        assets_(assets),
        scene_(scene),
        faults_(faults),
        path_(std::move(at)) {}

  // The objects of `list` (the path so far is the list's), under `parent`, at `level` (roots
  // are level 1), merging into `fromModel`'s where names match.
  void objects(const json& list, Transform* parent, int level, ModelChildren* fromModel) {
    // Checked before anything in the list is created, which also bounds the recursion between this
    // method and `object`.
    if (level > kMaxObjectNesting) {
      // Once for the list, at its first object: the rest are as deep.
      if (!list.empty()) {
        faults_.add(jsonPath(path_, std::size_t{0}), "nests objects deeper than " +
                                                         std::to_string(kMaxObjectNesting) +
                                                         " levels, more than a scene may");
      }
      return;
    }
    std::unordered_map<std::string_view, std::size_t> firstOfName;
    // Inside the loop `path_` already ends with the item's index. For a repeated name at
    // "/objects/2", cutting back to this length gives "/objects", and adding the first holder's
    // index gives "/objects/0" for the warning.
    const std::size_t listLength = path_.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      PathStep step(path_, i);
      const json& item = list[i];
      if (const json* name = jsonMember(item, "name"); name != nullptr && name->is_string()) {
        const auto& text = name->get_ref<const std::string&>();
        // emplace keeps the earliest index, so a third sibling of the same name is also compared
        // with the first. A repeated name brings a warning, and the object is still built.
        if (auto [first, fresh] = firstOfName.emplace(text, i); !fresh) {
          faults_.warn(jsonPath(path_, "name"),
                       "an earlier sibling (" +
                           jsonPath(path_.substr(0, listLength), first->second) + ") is named '" +
                           text + "' too; a path finds the first");
        }
      }
      // A reader that throws after all (a case the checks missed) faults this object only.
      readGuarded(faults_, path_, [&] {
        object(item, parent, level, fromModel);
        return true;
      });
    }
  }

  // One object at the current path: a new one, or the one of its name in `fromModel`.
  void object(const json& j, Transform* parent, int level, ModelChildren* fromModel) {
    if (!j.is_object()) {
      faults_.add(path_, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(
        j, {"name", "id", "active", "tag", "layer", "transform", "model", "components", "children"},
        path_, "an object", faults_);
    const json* name = jsonMember(j, "name");
    if (name == nullptr || !name->is_string()) {
      // Without a name nothing is created, and the components and children inside this object are
      // not read either.
      faults_.add(at("name"), "an object needs a name (a string)");
      return;
    }
    const std::string& text = name->get_ref<const std::string&>();
    SceneObject* merged = nullptr;
    if (fromModel != nullptr) {
      if (auto node = fromModel->find(text); node != fromModel->end()) {
        merged = node->second;
        // A node can be taken once. A second scene child of the same name no longer finds it and
        // becomes a new object beside it.
        fromModel->erase(node);
      }
    }
    // A null parent makes a root. A merged node keeps its place under its parent, and members the
    // data leaves out keep what the node already has.
    SceneObject& o = merged != nullptr ? *merged : scene_.createObject(text, parent);
    if (const json* active = jsonMember(j, "active")) {
      if (active->is_boolean()) {
        o.setActive(active->get<bool>());
      } else {
        faults_.add(at("active"), "expects a bool, not " + describeJson(*active));
      }
    }
    if (const json* tag = jsonMember(j, "tag")) {
      if (tag->is_string()) {
        o.setTag(tag->get<std::string>());
      } else {
        faults_.add(at("tag"), "expects a string, not " + describeJson(*tag));
      }
    }
    if (const json* layer = jsonMember(j, "layer")) {
      int value = 0;
      // The range is tested only after the conversion succeeds, so `value` is not judged when it
      // was not read. 0 and 31 pass; -1, 32 and 2.0 do not, the last because intFromJson takes
      // whole numbers only.
      if (intFromJson(*layer, value) == NumberRead::Ok && value >= 0 && value < 32) {
        o.setLayer(value);
      } else {
        faults_.add(at("layer"), "expects a layer number from 0 to 31");
      }
    }
    remember(j, o);
    if (const json* t = jsonMember(j, "transform")) {
      PathStep step(path_, "transform");
      transform(*t, o.transform());
    }
    if (const json* list = jsonMember(j, "components")) {
      PathStep step(path_, "components");
      if (!list->is_array()) {
        faults_.add(path_, "expects an array, not " + describeJson(*list));
      } else {
        for (std::size_t i = 0; i < list->size(); ++i) {
          PathStep item(path_, i);
          component((*list)[i], o);
        }
      }
    }
    // Has to come before "children": the model's nodes must exist by then, or scene children of
    // the same names would become new objects instead of merging into them.
    if (const json* m = jsonMember(j, "model")) {
      PathStep step(path_, "model");
      placeModel(*m, o, level);
    }
    if (const json* list = jsonMember(j, "children")) {
      PathStep step(path_, "children");
      if (!list->is_array()) {
        faults_.add(path_, "expects an array, not " + describeJson(*list));
      } else {
        // Every child the object has so far came from a model: its own, or the one it merged
        // into.
        ModelChildren nodes;
        for (std::size_t i = 0; i < o.childCount(); ++i) {
          // emplace keeps the first child of a name. Names can repeat here when a merged node
          // already has children and also names a model of its own.
          nodes.emplace(o.child(i).name(), &o.child(i));
        }
        objects(*list, &o.transform(), level + 1, &nodes);
      }
    }
  }

  // These three hand out references to the builder's own containers, complete once the walk is
  // over and valid while the builder lives.
  const std::vector<PendingFields>& pending() const { return pending_; }
  const ModelObjects& models() const { return models_; }
  const std::map<std::string, Object*, std::less<>>& ids() const { return ids_; }

 private:
  // The path of a member of the current value, for a fault.
  std::string at(std::string_view member) const { return jsonPath(path_, member); }

  // Objects and components share one set of ids, so a component may not reuse an object's. On a
  // repeat the first holder keeps the id; the second stays in the scene but cannot be reached by
  // it.
  void remember(const json& j, Object& o) {
    const json* idJson = jsonMember(j, "id");
    if (idJson == nullptr) return;
    if (!idJson->is_string() || idJson->get_ref<const std::string&>().empty()) {
      faults_.add(at("id"), "expects a non-empty string");
      return;
    }
    const std::string& id = idJson->get_ref<const std::string&>();
    if (!ids_.emplace(id, &o).second) {
      faults_.add(at("id"), "the id '" + id + "' is used twice");
    }
  }

  // The model named at the current path: its root nodes, with their subtrees, as children of
  // `o` (at `level`), in the model's order.
  void placeModel(const json& j, SceneObject& o, int level) {
    if (!j.is_object()) {
      faults_.add(path_, "expects {\"asset\": \"path\"}, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"asset"}, path_, "a model", faults_);
    const json* asset = jsonMember(j, "asset");
    if (asset == nullptr || !asset->is_string()) {
      faults_.add(at("asset"), "a model is named by its content path (a string)");
      return;
    }
    const std::string& file = asset->get_ref<const std::string&>();
    // The load gets the fault list and the path of "asset" so that it can report there itself; a
    // null result therefore just ends the placing.
    Object* loaded = assets_.load(file, faults_, at("asset"));
    if (loaded == nullptr) return;
    auto* model = dynamic_cast<Model*>(loaded);
    if (model == nullptr) {
      faults_.add(at("asset"), "'" + file + "' is not a model");
      return;
    }
    auto& placed = o.addComponent<PlacedModel>();
    placed.model = Ref<Model>(model);
    placed.asset = file;
    placed.at = path_;
    // Assignment rather than emplace: an object that is itself a node of one model and names
    // another already has an entry, which must now point to the model it names.
    models_[&o] = &placed;
    // Depth first on a stack of its own, parents before children and siblings in order.
    struct Step {
      int node;
      Transform* parent;
      int level;
    };
    std::vector<Step> steps;
    const auto& roots = model->roots();
    // Pushed in reverse so that the first root is popped first. With roots [0, 3] and node 0
    // having children [1, 2], the nodes are made in the order 0, 1, 2, 3.
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
      steps.push_back({*r, &o.transform(), level + 1});
    }
    // A node below the limit is skipped, and its children are not pushed, while shallower branches
    // are still made. The flag turns any number of skipped nodes into one fault after the walk.
    bool tooDeep = false;
    while (!steps.empty()) {
      // A copy, not a reference: the pop ends the element's life, and the pushes further down may
      // move the stack's storage.
      const Step step = steps.back();
      steps.pop_back();
      if (step.level > kMaxObjectNesting) {
        tooDeep = true;
        continue;
      }
      const ModelNode& node = model->nodes()[static_cast<std::size_t>(step.node)];
      SceneObject& made = scene_.createObject(node.name, step.parent);
      made.transform().setLocalPosition(node.position);
      made.transform().setLocalRotation(node.rotation);
      made.transform().setLocalScale(node.scale);
      if (node.mesh >= 0) {
        const ModelMesh& mesh = model->meshes()[static_cast<std::size_t>(node.mesh)];
        // The model keeps ownership of the mesh and the materials, so the node only refers to
        // them. The PlacedModel on the naming object is what keeps them loaded.
        made.addComponent<MeshFilter>().mesh = Ref<Mesh>(mesh.mesh.get());
        made.addComponent<MeshRenderer>().setSharedMaterials(mesh.materials);
      }
      // Nodes share the one PlacedModel of the object that named the model, which is how a fault
      // deep in the tree can still name the asset.
      models_[&made] = &placed;
      for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) {
        steps.push_back({*c, &made.transform(), step.level + 1});
      }
    }
    if (tooDeep) {
      faults_.add(path_, "the model '" + file + "' nests nodes deeper than " +
                             std::to_string(kMaxObjectNesting) +
                             " levels where it stands, more than a scene may");
    }
  }

  // Sets only the parts that are present and readable, so a node merged from a model keeps, say,
  // its own scale when the data gives just a position.
  void transform(const json& j, Transform& t) {
    if (!j.is_object()) {
      faults_.add(path_, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"position", "rotation", "scale"}, path_, "a transform", faults_);
    struct NoReferences : ReferenceResolver {
      bool resolve(const json&, const TypeDesc&, const std::string& where, DataFaults& f,
                   Ref<Object>&) override {
        f.add(where, "a transform holds no references");
        return false;
      }
      bool checkContentPath(const std::string&, const std::string& where, DataFaults& f) override {
        f.add(where, "a transform names no files");
        return false;
      }
    } none;
    JsonValueReader reader(registry_, none, faults_);
    Value v;
    // `v` is reused for the three parts. The value is taken out only when the member exists and
    // the read succeeded, so a failed read does not pass on the previous part's value.
    if (const json* p = jsonMember(j, "position");
        p != nullptr && reader.read(*p, *TypeDesc::of(TypeKind::Vector3), at("position"), v)) {
      t.setLocalPosition(*v.get<Vec3>());
    }
    if (const json* r = jsonMember(j, "rotation");
        r != nullptr && reader.read(*r, *TypeDesc::of(TypeKind::Rotation), at("rotation"), v)) {
      t.setLocalRotation(*v.get<Quat>());
    }
    if (const json* s = jsonMember(j, "scale");
        s != nullptr && reader.read(*s, *TypeDesc::of(TypeKind::Vector3), at("scale"), v)) {
      t.setLocalScale(*v.get<Vec3>());
    }
  }

  void component(const json& j, SceneObject& o) {
    if (!j.is_object()) {
      faults_.add(path_, "expects an object, not " + describeJson(j));
      return;
    }
    checkMembers(j, {"type", "id", "enabled", "fields"}, path_, "a component", faults_);
    const json* type = jsonMember(j, "type");
    if (type == nullptr || !type->is_string()) {
      faults_.add(at("type"), "a component needs a type (a string)");
      return;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    std::string error;
    // The component is created on its own, not yet on an object. A type the registry cannot create
    // leaves the object without it, and the id and fields in this entry are not read.
    std::unique_ptr<Component> made = registry_.create(typeName, &error);
    if (!made) {
      faults_.add(at("type"), error);
      return;
    }
    // Done before the component is added, so it joins the object with its enabled state already in
    // place.
    if (const json* enabled = jsonMember(j, "enabled")) {
      if (enabled->is_boolean()) {
        made->setEnabled(enabled->get<bool>());
      } else {
        faults_.add(at("enabled"), "expects a bool, not " + describeJson(*enabled));
      }
    }
    // Ownership passes to the object here and `made` is empty afterwards, so the id and the queued
    // fields use the returned reference.
    Component& c = o.addComponent(std::move(made));
    remember(j, c);
    if (const json* fields = jsonMember(j, "fields")) {
      if (!fields->is_object()) {
        faults_.add(at("fields"), "expects an object, not " + describeJson(*fields));
      } else {
        // Only queued: a field may refer to an object further on in the document, which does not
        // exist yet.
        pending_.push_back({&c, registry_.find(typeName), fields, at("fields")});
      }
    }
  }

  const Registry& registry_;
  AssetDatabase& assets_;
  Scene& scene_;
  DataFaults& faults_;
  std::string path_;  // of the value being read
  std::vector<PendingFields> pending_;
  std::map<std::string, Object*, std::less<>> ids_;
  ModelObjects models_;
};

// Sets every field the builder met, once the whole tree exists so references may point
// anywhere in it.
void setFields(const Builder& builder, Scene& scene, const Registry& registry,
               AssetDatabase& assets, DataFaults& faults) {
  // One resolver serves the whole pass, so its indexes of names are made once and shared by the
  // fields of different components.
  SceneReferences references(scene, registry, assets, builder.ids(), builder.models());
  JsonValueReader reader(registry, references, faults);
  for (const PendingFields& p : builder.pending()) {
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      // Plain names, not structured bindings: the guarded reading below captures them.
      const std::string& field = it.key();
      const nlohmann::json& value = it.value();
      const std::string at = jsonPath(p.path, field);
      // A missing type and a missing field both end as a null `info`. Past the check below
      // `p.type` is known to be set, which the following message relies on.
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
      // Each field is guarded separately, so an exception while reading one becomes a fault at its
      // path and the remaining fields are still set.
      readGuarded(faults, at, [&] {
        Value v;
        // The reader has already added its faults by then, so nothing more is reported here. A
        // value that has the right shape can still be refused by setField, whose error is added
        // below.
        if (!reader.read(value, *info->desc, at, v)) return false;
        if (Status s = registry.setField(*p.component, field, v); !s) faults.add(at, s.error());
        return true;
      });
    }
  }
}

}  // namespace

// False means that this call added faults, whatever the list held before. Objects made up to then
// stay in `scene`, so a caller that wants all or nothing has to discard it.
bool SceneLoader::build(const json& document, Scene& scene, DataFaults& faults) {
  const std::size_t before = faults.size();
  if (!document.is_object()) {
    faults.add("", "a scene file is an object with \"objects\"");
    return false;
  }
  checkMembers(document, {"objects"}, "", "a scene", faults);
  const json* objects = jsonMember(document, "objects");
  if (objects == nullptr || !objects->is_array()) {
    faults.add("/objects", "a scene needs an array of objects");
    return false;
  }
  Builder builder(registry_, assets_, scene, faults, "/objects");
  // Top-level objects have no parent, start at level 1 and have no model children to merge into.
  builder.objects(*objects, nullptr, 1, nullptr);
  setFields(builder, scene, registry_, assets_, faults);
  return faults.size() == before;
}

// Builds a single root into a scene that may already have others. Paths in its references are
// looked up among all of the scene's roots, but "#id" finds only ids given within this object,
// because the builder and its id map are new for each call.
bool SceneLoader::buildObject(const json& object, const std::string& at, Scene& scene,
                              DataFaults& faults) {
  const std::size_t before = faults.size();
  Builder builder(registry_, assets_, scene, faults, at);
  // Calls `object` directly, without the guard that `objects` puts round each item, so it needs
  // one here. Fields queued before an exception are still set afterwards.
  readGuarded(faults, at, [&] {
    builder.object(object, nullptr, 1, nullptr);
    return true;
  });
  setFields(builder, scene, registry_, assets_, faults);
  return faults.size() == before;
}

}  // namespace platform
