// Shared pieces of the tracking suites: an engine with the tracker installed, small
// component types standing in for renderers and colliders (content) and for anything else
// (not content), a handler that writes what it hears to the journal, and helpers that
// build image targets in code.
#pragma once

#include <string>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/InstallTracking.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackingHandler.h"
#include "platform/ar/VirtualButton.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

struct Shape : Component {
  static void describe(TypeBuilder<Shape>& t) { t.name("Shape"); }
};
struct Hitbox : Component {
  static void describe(TypeBuilder<Hitbox>& t) { t.name("Hitbox"); }
};
// Not a content type; its operation lets scene-data bindings write to the journal.
struct Gadget : Component {
  static void describe(TypeBuilder<Gadget>& t) {
    t.name("Gadget");
    t.operation("Ping", &Gadget::ping);
  }
  void ping(std::string word) {
    if (journal) journal->push_back("ping " + word);
  }
  Journal* journal = nullptr;
};

// Journals "<object> found|lost", then runs the default handling.
class JournalHandler : public TrackingHandler {
 public:
  Journal* journal = nullptr;
  void onTrackingFound() override {
    note("found");
    TrackingHandler::onTrackingFound();
  }
  void onTrackingLost() override {
    note("lost");
    TrackingHandler::onTrackingLost();
  }

 private:
  void note(const char* what) {
    if (journal) journal->push_back(sceneObject().name() + " " + what);
  }
};

class TrackingTest : public EngineTest {
 protected:
  TrackingTest() {
    installTracking(engine);
    engine.registry().add<Shape>();
    engine.registry().add<Hitbox>();
    engine.registry().add<Gadget>();
    tracker().setContentTypes({"Shape", "Hitbox"});
  }

  Tracker& tracker() { return *engine.service<Tracker>(); }
  ScriptedTracker& script() { return tracker().scripted(); }

  Scene& lesson() {
    if (Scene* open = engine.scenes().findByName("lesson")) return *open;
    return open("lesson", LoadSceneMode::Additive);
  }

  // An object with an image target of the object's name.
  ImageTarget& target(const std::string& name, Scene* scene = nullptr) {
    return (scene ? *scene : lesson()).createObject(name).addComponent<ImageTarget>();
  }
  JournalHandler& handler(SceneObject& on, ImageTarget* referenced = nullptr) {
    auto& h = on.addComponent<JournalHandler>();
    h.journal = &journal;
    if (referenced) h.target = referenced;
    return h;
  }
  JournalHandler& handler(ImageTarget& t) { return handler(t.sceneObject()); }

  // Steps one frame and returns what was journaled in it.
  Journal frame() {
    journal.clear();
    engine.step();
    return journal;
  }
};

}  // namespace platform::test
