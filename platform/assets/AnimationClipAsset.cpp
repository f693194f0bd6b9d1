/*
 * Reads an animation clip from JSON, with its tracks written out in the file, copied from one of a
 * model's animations, or both. The loader takes the length first, then the model's tracks, then
 * the file's own, then the events. The order matters, because the model step assigns whole track
 * lists while the later track reader appends to them. The readers add to one shared fault list and
 * mostly carry on after a fault, so that one load can report many. A clip is returned only if no
 * fault was recorded and the finished clip validates.
 */
#include "platform/assets/AnimationClipAsset.h"

#include <filesystem>

#include "platform/data/Model.h"
#include "platform/assets/detail/JsonFields.h"
#include "platform/core/registry/Registry.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

namespace {

// Reads a curve written as [[t, v], ...] or {"keys": [...], "step": bool}; `readValue`
// reads one key's value.
template <class V, class F>
bool readCurve(const json& j, const std::string& path, DataFaults& faults, Curve<V>& out,
               F readValue) {
  // Both spellings come down to a pointer to the key list and its path, so one loop reads either
  // and its faults name the right place. The plain list form leaves the curve's interpolation at
  // its default.
  const json* keys = &j;
  std::string keysPath = path;
  if (j.is_object()) {
    detail::FieldSet f(j, path, faults, {"keys", "step"}, "a curve");
    bool step = false;
    if (const json* s = f.find("step")) {
      if (!detail::readBool(*s, f.path("step"), faults, step)) return false;
    }
    out.interpolation = step ? Interpolation::Step : Interpolation::Linear;
    if (!f.require("keys")) return false;
    keys = f.find("keys");
    keysPath = f.path("keys");
  }
  if (!keys->is_array()) {
    faults.add(keysPath, "expects a list of keys [time, value], not " + describeJson(*keys));
    return false;
  }
  // A bad key is reported and skipped so that the rest are still checked. The curve may then hold
  // only its good keys, and the callers drop the whole track when this returns false.
  bool ok = true;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const json& key = (*keys)[i];
    const std::string at = jsonPath(keysPath, i);
    if (!key.is_array() || key.size() != 2) {
      faults.add(at, "expects a key [time, value], not " + describeJson(key));
      ok = false;
      continue;
    }
    Keyframe<V> k;
    // The value is not read when the time is bad, so such a key is reported for its time alone.
    if (!detail::readFloat(key[0], jsonPath(at, 0), faults, k.time) ||
        !readValue(key[1], jsonPath(at, 1), k.value)) {
      ok = false;
      continue;
    }
    out.keys.push_back(k);
  }
  return ok;
}

bool readEvents(const json& j, const std::string& path, DataFaults& faults,
                std::vector<AnimationEvent>& out) {
  if (!j.is_array()) {
    faults.add(path, "expects a list of events, not " + describeJson(j));
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    detail::FieldSet f(j[i], jsonPath(path, i), faults, {"time", "operation", "argument"},
                       "an event");
    AnimationEvent e;
    // Each step runs only while the ones before it held, so the find results below are
    // dereferenced only after both required fields were found.
    bool good = f.isObject() && f.require("time") && f.require("operation");
    good = good && detail::readFloat(*f.find("time"), f.path("time"), faults, e.time);
    good =
        good && detail::readString(*f.find("operation"), f.path("operation"), faults, e.operation);
    // The argument is optional; without it the event keeps its default one.
    if (good && f.find("argument") != nullptr) {
      good = detail::readString(*f.find("argument"), f.path("argument"), faults, e.argument);
    }
    if (good) {
      out.push_back(std::move(e));
    } else {
      ok = false;
    }
  }
  return ok;
}

// Reads the tracks of one target path at a time and appends them to the clip. It holds only
// references, so the clip, the asset database and the fault list must outlive it.
class TrackReader {
 public:
  TrackReader(AnimationClip& clip, AssetDatabase& assets, DataFaults& faults)
      : clip_(clip), assets_(assets), faults_(faults) {}

  // The target is the key under "tracks" and is copied into each track as written; nothing here
  // checks that such a child exists. Kinds that are good are added even if another kind of the
  // same target fails, since the loader then discards the whole clip.
  bool read(const std::string& target, const json& j, const std::string& path) {
    detail::FieldSet f(j, path, faults_,
                       {"position", "rotation", "scale", "active", "floats", "fields"},
                       "a track (its kinds of keys)");
    bool ok = f.isObject();
    auto vec3 = [this](const json& v, const std::string& p, Vec3& out) {
      return detail::readVec3(v, p, assets_, faults_, out);
    };
    // The read stands to the left of "&& ok" on purpose: the other way round, the first failure
    // would stop the later kinds from being read and their faults would go unreported.
    ok = readVec3Track(f, "position", target, clip_.positions, vec3) && ok;
    // Rotations written in a clip file are kept as Euler angles in a list of their own, apart from
    // the rotations a model's animation brings.
    ok = readVec3Track(f, "rotation", target, clip_.eulerRotations, vec3) && ok;
    ok = readVec3Track(f, "scale", target, clip_.scales, vec3) && ok;
    if (const json* a = f.find("active")) {
      // Built aside and moved into the clip only when the whole curve was read.
      ActiveTrack track{target, {}};
      if (readCurve(*a, f.path("active"), faults_, track.curve,
                    [this](const json& v, const std::string& p, bool& out) {
                      return detail::readBool(v, p, faults_, out);
                    })) {
        clip_.activeFlags.push_back(std::move(track));
      } else {
        ok = false;
      }
    }
    if (const json* floats = f.find("floats"))
      ok = readFloats(target, *floats, f.path("floats")) && ok;
    if (const json* fields = f.find("fields"))
      ok = readFields(target, *fields, f.path("fields")) && ok;
    return ok;
  }

 private:
  template <class F>
  bool readVec3Track(detail::FieldSet& f, std::string_view kind, const std::string& target,
                     std::vector<Vec3Track>& into, F vec3) {
    const json* j = f.find(kind);
    // A kind that is not there is no fault and adds no empty track.
    if (j == nullptr) return true;
    Vec3Track track{target, {}};
    if (!readCurve(*j, f.path(kind), faults_, track.curve, vec3)) return false;
    into.push_back(std::move(track));
    return true;
  }

  bool readFloats(const std::string& target, const json& j, const std::string& path) {
    if (!j.is_object()) {
      faults_.add(path, "expects curves by property name, not " + describeJson(j));
      return false;
    }
    bool ok = true;
    // Property names are taken as they are, unlike the component fields below, which are looked up
    // in the registry.
    for (const auto& [property, curve] : j.items()) {
      FloatPropertyTrack track{target, property, {}};
      if (readCurve(curve, jsonPath(path, property), faults_, track.curve,
                    [this](const json& v, const std::string& p, float& out) {
                      return detail::readFloat(v, p, faults_, out);
                    })) {
        clip_.floatProperties.push_back(std::move(track));
      } else {
        ok = false;
      }
    }
    return ok;
  }

  // {"Atom": {"Collapse": curve}}: curves by component type name, then by field name. The
  // type and the field are checked here, so a misspelt name is a fault of the clip file;
  // whether the animated object has such a component is known only when a clip is bound.
  bool readFields(const std::string& target, const json& j, const std::string& path) {
    if (!j.is_object()) {
      faults_.add(path, "expects curves by component type, then by field, not " + describeJson(j));
      return false;
    }
    bool ok = true;
    for (const auto& [typeName, curves] : j.items()) {
      const std::string typePath = jsonPath(path, typeName);
      const TypeInfo* type = assets_.registry().find(typeName);
      // A registered type that has no create function gets the same fault as a name that is not
      // registered.
      if (type == nullptr || !type->create) {
        faults_.add(typePath, "there is no component type '" + typeName + "'");
        ok = false;
        continue;
      }
      if (!curves.is_object()) {
        faults_.add(typePath, "expects curves by field name, not " + describeJson(curves));
        ok = false;
        continue;
      }
      for (const auto& [fieldName, curve] : curves.items()) {
        const std::string at = jsonPath(typePath, fieldName);
        const FieldInfo* field = type->field(fieldName);
        if (field == nullptr) {
          faults_.add(at, "'" + typeName + "' has no field '" + fieldName + "'");
          ok = false;
          continue;
        }
        if (!clipCanAnimate(*field)) {
          // A field set by code is told apart first, as its kind may well be one a clip could
          // animate and the message about kinds would then mislead.
          faults_.add(at, field->access == FieldAccess::Code
                              ? "field '" + typeName + "." + fieldName +
                                    "' is set by the code, not by scene data"
                              : "field '" + typeName + "." + fieldName + "' is " + field->label +
                                    "; a clip animates bool, int and float fields only");
          ok = false;
          continue;
        }
        // Bool and int fields also get a curve of floats, so [[0, true], [1, false]] is stored as
        // 1 at time 0 and 0 at time 1.
        FieldTrack track{target, typeName, fieldName, {}};
        if (readCurve(curve, at, faults_, track.curve,
                      [this](const json& v, const std::string& p, float& out) {
                        return readFieldKey(v, p, out);
                      })) {
          clip_.componentFields.push_back(std::move(track));
        } else {
          ok = false;
        }
      }
    }
    return ok;
  }

  // A number, or a bool standing for 1 or 0.
  bool readFieldKey(const json& v, const std::string& path, float& out) {
    if (v.is_boolean()) {
      out = v.get<bool>() ? 1.0f : 0.0f;
      return true;
    }
    // Tested here so that the fault mentions both accepted kinds before the plain number reader
    // takes over.
    if (!v.is_number()) {
      faults_.add(path, "expects a number or a bool, not " + describeJson(v));
      return false;
    }
    return detail::readFloat(v, path, faults_, out);
  }

  AnimationClip& clip_;
  AssetDatabase& assets_;
  DataFaults& faults_;
};

// {"model": {"asset": "models/x.glb"}, "animation": "Name"}: the tracks of one of a model's
// animations, whose paths are the model's node paths from the object that names the model. The
// length is the model animation's unless the file gives one.
bool readModelAnimation(detail::FieldSet& f, AssetDatabase& assets, DataFaults& faults,
                        AnimationClip& clip, bool& lengthGiven) {
  // Dereferenced unchecked, so this may be called only once the "model" field is known to be
  // there, as the loader makes sure.
  const json& reference = *f.find("model");
  const std::string at = f.path("model");
  const json* asset = reference.is_object() ? &reference : nullptr;
  auto it = asset != nullptr ? asset->find("asset") : reference.end();
  // The null test comes first because the iterator belongs to the reference only when that is an
  // object. Exactly one member is accepted, so {"asset": "models/x.glb", "name": "a"} is refused.
  if (asset == nullptr || asset->size() != 1 || it == asset->end() || !it->is_string()) {
    faults.add(at, "expects a model reference {\"asset\": \"models/...\"}, not " +
                       describeJson(reference));
    return false;
  }
  if (!f.require("animation")) return false;
  std::string name;
  if (!detail::readString(*f.find("animation"), f.path("animation"), faults, name)) return false;
  Object* loaded = assets.load(it->get<std::string>(), faults, jsonPath(at, "asset"));
  if (loaded == nullptr) return false;
  // The database hands back a general object, so a path to another kind of asset loads well and is
  // caught only by this cast.
  const auto* model = dynamic_cast<const Model*>(loaded);
  if (model == nullptr) {
    faults.add(jsonPath(at, "asset"), "'" + it->get<std::string>() + "' is not a model");
    return false;
  }
  const AnimationClip* source = model->clip(name);
  if (source == nullptr) {
    // Lists the names the model does have, so that a misspelt one can be put right from the
    // message, as in "(it has 'Idle', 'Walk')".
    std::string known;
    for (const auto& c : model->clips())
      known += (known.empty() ? "" : ", ") + ("'" + c->name() + "'");
    faults.add(f.path("animation"),
               "model '" + it->get<std::string>() + "' has no animation '" + name + "'" +
                   (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    return false;
  }
  // These assignments replace whatever the lists held, so this has to run before the file's own
  // tracks are read. The tracks are copied, and later additions to the clip do not touch the
  // model's animation.
  clip.positions = source->positions;
  clip.rotations = source->rotations;
  clip.scales = source->scales;
  // The file's length wins: with 2 in the file and 1.5 in the model, the clip stays at 2.
  if (!lengthGiven) clip.length = source->length;
  lengthGiven = true;
  return true;
}

}  // namespace

std::unique_ptr<Object> loadAnimationClipAsset(const json& fields, const std::string& at,
                                               AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults,
                     {"length", "loop", "tracks", "events", "model", "animation"},
                     "an animation clip");
  if (!f.isObject()) return nullptr;
  // Named now so that validation messages say which clip; the database may rename it.
  auto clip = std::make_unique<AnimationClip>(std::filesystem::path(faults.file()).stem().string());
  bool ok = true;
  bool lengthGiven = false;
  if (const json* l = f.find("length")) {
    // The field counts as given even when it cannot be read; the clip is refused in that case
    // anyway.
    ok = detail::readFloat(*l, f.path("length"), faults, clip->length) && ok;
    lengthGiven = true;
  }
  // An animation name means something only within a model, so giving it alone is a fault, while a
  // model without one is refused inside readModelAnimation.
  if (f.find("model") != nullptr) {
    ok = readModelAnimation(f, assets, faults, *clip, lengthGiven) && ok;
  } else if (f.find("animation") != nullptr) {
    faults.add(f.path("animation"), "names an animation of a model, but no \"model\" is given");
    ok = false;
  }
  if (const json* l = f.find("loop"))
    ok = detail::readBool(*l, f.path("loop"), faults, clip->loop) && ok;
  if (const json* t = f.find("tracks")) {
    if (!t->is_object()) {
      faults.add(f.path("tracks"), "expects tracks by child path, not " + describeJson(*t));
      ok = false;
    } else {
      TrackReader reader(*clip, assets, faults);
      for (const auto& [target, track] : t->items()) {
        // The target name goes into the path, so a fault under one track can be told from the same
        // fault under another.
        ok = reader.read(target, track, jsonPath(f.path("tracks"), target)) && ok;
      }
    }
  }
  if (const json* e = f.find("events")) {
    ok = readEvents(*e, f.path("events"), faults, clip->events) && ok;
  }
  // The list is tested as well as the flag, so a fault that no reader returned as a failure, or
  // one already in the list when this was called, also refuses the clip.
  if (!ok || !faults.empty()) return nullptr;
  // Validation looks at the clip as a whole, so it runs only once the tracks, length and events
  // are all in place. Its error is filed under the clip's own path, not under a single field.
  if (Status s = clip->validate(); !s) {
    faults.add(at, s.error());
    return nullptr;
  }
  return clip;
}

}  // namespace platform
