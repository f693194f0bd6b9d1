// A content folder made on the fly in a temporary directory, an engine over it, and a few
// registered types with fields of every kind the loader reads.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/runtime/Engine.h"
#include "tests/platform/data/ContentFolderFixture.h"

namespace platform {
enum class Mood { Calm, Curious, Excited };
// Scene data gives a mood by one of these names, which stand in the order of the enumerators.
template <>
struct EnumNames<Mood> {
  static constexpr std::array<std::string_view, 3> names{"Calm", "Curious", "Excited"};
};
}  // namespace platform

namespace platform::test {

// An asset type scene data can make from a JSON file.
class Palette : public Object {
 public:
  Color main{1, 1, 1, 1};
  std::vector<float> weights;
  static void describe(TypeBuilder<Palette>& t) {
    t.name("Palette");
    t.field("main", &Palette::main);
    t.field("weights", &Palette::weights);
  }
};

// A plain record, not a registered type: it has describeRecord instead of describe and is not
// added to the registry by the fixture.
struct Stop {
  std::string label;
  Vec3 at{0, 0, 0};
  static void describeRecord(RecordBuilder<Stop>& r) {
    r.name("Stop").member("label", &Stop::label).member("at", &Stop::at);
  }
};

// Both operations leave a trace in heard, so a test can tell which one ran and in what order. Hear
// keeps the text it was given, while Poke takes no argument and adds "poke".
class Target : public Component {
 public:
  std::vector<std::string> heard;
  void Hear(std::string s) { heard.push_back(std::move(s)); }
  void Poke() { heard.push_back("poke"); }
  static void describe(TypeBuilder<Target>& t) {
    t.name("Target");
    t.operation("Hear", &Target::Hear);
    t.operation("Poke", &Target::Poke);
  }
};

// A loaded value can be told from an untouched field only if it differs from the default here, so
// test data should not use 0 for count or Calm for mood.
class Everything : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{0, 0};
  Vec3 offset{0, 0, 0};
  Vec4 params{0, 0, 0, 0};
  Quat turn = quatIdentity();
  Color tint{0, 0, 0, 1};
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::map<std::string, float> levels;
  Stop stop;
  std::vector<Stop> stops;
  Ref<SceneObject> other;
  // The references differ in what they point to: a scene object, two kinds of component, and an
  // asset.
  Ref<Target> target;
  Ref<Transform> place;
  Ref<Palette> palette;
  SceneEvent<> onPoke;
  bool codeOnly = false;

  // A new member cannot be set by name until it is also listed here.
  static void describe(TypeBuilder<Everything>& t) {
    t.name("Everything");
    t.field("flag", &Everything::flag);
    t.field("count", &Everything::count);
    t.field("speed", &Everything::speed);
    t.field("label", &Everything::label);
    t.field("size", &Everything::size);
    t.field("offset", &Everything::offset);
    t.field("params", &Everything::params);
    t.field("turn", &Everything::turn);
    t.field("tint", &Everything::tint);
    t.field("mood", &Everything::mood);
    t.field("numbers", &Everything::numbers);
    t.field("levels", &Everything::levels);
    t.field("stop", &Everything::stop);
    t.field("stops", &Everything::stops);
    t.field("other", &Everything::other);
    t.field("target", &Everything::target);
    t.field("place", &Everything::place);
    t.field("palette", &Everything::palette);
    t.field("onPoke", &Everything::onPoke);
    // Marked as set by code, so that scene data naming it can be seen to be refused.
    t.field("codeOnly", &Everything::codeOnly, FieldAccess::Code);
  }
};

class DataTest : public ContentFolderTest {
 protected:
  // The base class is built first, so the engine already exists here. The types have to be
  // registered before a test builds a scene that names them.
  DataTest() : ContentFolderTest("data") {
    engine.registry().add<Palette>();
    engine.registry().add<Target>();
    engine.registry().add<Everything>();
  }

  // Builds scenes/<name>.json into a fresh scene; returns the faults' texts.
  std::vector<std::string> build(const std::string& name, std::unique_ptr<Scene>& scene) {
    // The new scene is made before the old one is released. Plain references into a scene from an
    // earlier call are dead after this line.
    scene = std::make_unique<Scene>(engine.context(), name);
    DataFaults faults(sceneFilePath(name));
    source.buildNow(name, *scene, faults);
    std::vector<std::string> texts;
    // The texts are copied out because the collected faults end with this function. An empty
    // result means that no fault was reported.
    for (const auto& f : faults.all()) texts.push_back(f.text());
    return texts;
  }
};

}  // namespace platform::test
