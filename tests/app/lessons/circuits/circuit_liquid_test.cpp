/*
 * Drives the liquid circuit's slot in a stepped scene: containers are teleported into and out of a
 * trigger volume, and the tests read back the highlight, lamp, light, sounds and log. The fixture
 * wires scene objects into the component and runs one frame, so each test body starts with the
 * component already stepped. Changing a position has no effect on the slot until a physics step
 * sees it, so frames must run between a move and its checks. An entered container is settled 0.2 s
 * later, and several tests wait for that before moving it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lessons/circuits/CircuitElectrique_liquide.h"
#include "platform/effects/Light.h"
#include "platform/input/Input.h"
#include "platform/input/Selectable.h"
#include "platform/physics/BoxCollider.h"
#include "tests/app/lessons/ExperimentFixture.h"

namespace app::test {
namespace {

using platform::Color;
using platform::Vec3;

constexpr Vec3 kAway{10.0f, 0.0f, 0.0f};

class LiquidCircuitTest : public ExperimentTest {
 protected:
  LiquidCircuitTest() {
    platform::SceneObject& slot = object("Slot");
    auto& volume = slot.addComponent<platform::BoxCollider>();
    // A trigger, because containers have to rest inside the slot while the component hears them
    // enter and leave.
    volume.setTrigger(true);
    circuit = &slot.addComponent<CircuitElectrique_liquide>();
    placeholder = &object("Placeholder");
    highlight = &drawn("Highlight");
    bulb = &drawn("Bulb");
    light = &object("PointLight").addComponent<platform::Light>();
    // Starts off, so a light found enabled later was switched on by the circuit.
    light->setEnabled(false);
    correct = &audio("Correct");
    wrong = &audio("Wrong");
    circuit->placeholder = platform::Ref<platform::SceneObject>(placeholder);
    circuit->hightlight = platform::Ref<platform::SceneObject>(highlight->sceneObject());
    circuit->pointLight = platform::Ref<platform::Light>(light);
    circuit->bulb = platform::Ref<platform::Renderer>(bulb);
    circuit->CorrectAudio = platform::Ref<platform::AudioSource>(correct);
    circuit->WrongAudio = platform::Ref<platform::AudioSource>(wrong);
    // The references are assigned after the component is added, so no frame may run before this
    // one.
    frames(1);
  }

  // A draggable container waiting outside the slot.
  platform::SceneObject& container(const std::string& name) {
    platform::SceneObject& o = object(name);
    o.transform().setPosition(kAway);
    o.addComponent<platform::BoxCollider>().setSize(Vec3(0.5f));
    o.addComponent<platform::Selectable>();
    return o;
  }

  // Moves the object and steps until a physics step has seen it there.
  void moveTo(platform::SceneObject& o, Vec3 position) {
    o.transform().setPosition(position);
    frames(3);
  }

  Color highlightColour() { return highlight->material()->getColor("_BaseColor"); }
  Color lampColour() { return bulb->material()->getColor("_BaseColor"); }

  CircuitElectrique_liquide* circuit = nullptr;
  platform::SceneObject* placeholder = nullptr;
  platform::MeshRenderer* highlight = nullptr;
  platform::MeshRenderer* bulb = nullptr;
  platform::Light* light = nullptr;
  platform::AudioSource* correct = nullptr;
  platform::AudioSource* wrong = nullptr;
};

// Recolouring a material shared with other renderers would change them as well, so the circuit has
// to work on the highlight's own instance.
TEST_F(LiquidCircuitTest, TheHighlightMaterialIsTheHighlightRenderersOwnInstance) {
  ASSERT_TRUE(circuit->material);
  EXPECT_TRUE(highlight->ownsMaterial(*circuit->material));
}

// Conducting is the default and one exact name is the exception. All rows go through the same
// slot, so state left behind by one row's exit would show up in the next.
TEST_F(LiquidCircuitTest, OnlyTheExactNonConductingNameLeavesTheLampDark) {
  struct Case {
    const char* name;
    const char* tag;
    // True lights the lamp and plays the wrong-answer sound; false leaves it dark and plays the
    // correct-answer one.
    bool lit;
  };
  const std::vector<Case> cases = {
      {"B Alkollü su Empty", "", false}, {"A Tuzlu su Empty", "", true},
      {"B Alkollu su Empty", "", true},   // plain u instead of ü
      {"b alkollü su empty", "", true},   // case matters
      {"B Alkollü su Empty ", "", true},  // trailing space
      {"Thermometer", "hot", true},       // any tag counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and both sounds carry over from the previous row, so they are cleared to make the
    // checks below speak for this container.
    capture.clear();
    correct->stop();
    wrong->stop();
    platform::SceneObject& o = container(c.name);
    o.setTag(c.tag);
    moveTo(o, platform::kVec3Zero);
    EXPECT_EQ(highlightColour(), CircuitElectrique_liquide::kSlotOccupied);
    EXPECT_EQ(lampColour(),
              c.lit ? CircuitElectrique_liquide::kLampLit : CircuitElectrique_liquide::kLampUnlit);
    EXPECT_EQ(light->enabled(), c.lit);
    EXPECT_EQ(correct->isPlaying(), !c.lit);
    EXPECT_EQ(wrong->isPlaying(), c.lit);
    EXPECT_EQ(circuit->InsideTrigger.get(), &o);
    EXPECT_TRUE(capture.contains(c.name));
    // Settling writes the container's local position, so moving it away before then could be
    // overwritten.
    frames(15);  // settled in the slot
    moveTo(o, kAway);
    EXPECT_FALSE(circuit->InsideTrigger);
    scene->destroy(o);
    frames(1);
  }
}

// The other tests compare against these constants by name and would still pass if a value changed;
// this one pins the numbers.
TEST_F(LiquidCircuitTest, ColoursAreExact) {
  EXPECT_EQ(CircuitElectrique_liquide::kSlotOccupied, (Color{1.0f, 1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(CircuitElectrique_liquide::kSlotEmpty, (Color{1.0f, 1.0f, 1.0f, 0.1f}));
  EXPECT_EQ(CircuitElectrique_liquide::kLampLit, (Color{1.0f, 0.85f, 0.32f, 0.49f}));
  EXPECT_EQ(CircuitElectrique_liquide::kLampUnlit, (Color{1.0f, 1.0f, 1.0f, 0.49f}));
}

// The checks at 0.15 s and 0.25 s bracket the 0.2 s delay. The 0.05 s on either side absorbs the
// frame in which the entry is noticed and the overshoot of the loops.
TEST_F(LiquidCircuitTest, TheContainerIsReleasedAndSettledAfterTwoTenthsOfASecond) {
  platform::SceneObject& salt = container("A Tuzlu su Empty");
  auto* selectable = salt.getComponent<platform::Selectable>();
  // Finger 0 is never lifted in this test, so it is the slot that ends the selection.
  engine.service<platform::Input>()->scripted().pressTouch(0, {100, 100});
  frames(1);
  selectable->select(0);
  // Off centre but inside the slot: from the origin, the final position check would pass even if
  // nothing had been settled.
  salt.transform().setPosition({0.2f, 0.1f, 0.0f});
  // Step until the slot has heard the container enter.
  int waited = 0;
  while (!circuit->InsideTrigger && waited++ < 5) frames(1);
  ASSERT_TRUE(circuit->InsideTrigger);
  const float entered = engine.clock().time();
  while (engine.clock().time() - entered < 0.15f) frames(1);
  EXPECT_TRUE(selectable->isSelected());
  EXPECT_TRUE(placeholder->activeSelf());
  EXPECT_NE(salt.transform().localPosition(), platform::kVec3Zero);
  while (engine.clock().time() - entered < 0.25f) frames(1);
  EXPECT_FALSE(selectable->isSelected());
  EXPECT_FALSE(placeholder->activeSelf());
  EXPECT_EQ(salt.transform().localPosition(), platform::kVec3Zero);
}

TEST_F(LiquidCircuitTest, LeavingEmptiesTheSlotAndLogsTheName) {
  platform::SceneObject& salt = container("A Tuzlu su Empty");
  moveTo(salt, platform::kVec3Zero);
  frames(15);
  // Proves the placeholder was hidden first, so finding it active after the exit means the exit
  // showed it.
  ASSERT_FALSE(placeholder->activeSelf());
  capture.clear();
  moveTo(salt, kAway);
  EXPECT_EQ(highlightColour(), CircuitElectrique_liquide::kSlotEmpty);
  EXPECT_TRUE(placeholder->activeSelf());
  EXPECT_EQ(lampColour(), CircuitElectrique_liquide::kLampUnlit);
  EXPECT_FALSE(light->enabled());
  EXPECT_FALSE(circuit->InsideTrigger);
  EXPECT_TRUE(capture.contains("exit :A Tuzlu su Empty"));
}

// A second entry displaces the recorded container, whose own exit then arrives while the new one
// is in the slot. The names differ, so that exit must not darken the lamp; the next test covers
// equal names.
TEST_F(LiquidCircuitTest, ASecondContainerSendsTheFirstToTheSnapPositionAndKeepsTheLampLit) {
  platform::SceneObject& shelf = object("Shelf");
  shelf.transform().setLocalPosition({5.0f, 0.0f, 0.0f});
  call(*circuit, "SetSnapPosition", platform::Value(platform::Ref<platform::Object>(shelf)));
  EXPECT_EQ(circuit->snapPosition, Vec3(5.0f, 0.0f, 0.0f));

  platform::SceneObject& alcohol = container("B Alkollü su Empty");
  platform::SceneObject& salt = container("A Tuzlu su Empty");
  moveTo(alcohol, platform::kVec3Zero);
  frames(15);
  EXPECT_FALSE(light->enabled());
  capture.clear();
  // The salt water enters; the alcohol is pushed out to the shelf and leaves the slot.
  salt.transform().setPosition(platform::kVec3Zero);
  // Long enough for two events in sequence: the salt water's entry moves the alcohol, and a later
  // physics step reports the alcohol's exit.
  frames(6);
  EXPECT_EQ(alcohol.transform().localPosition(), Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(capture.contains("exit :B Alkollü su Empty"));
  EXPECT_TRUE(light->enabled()) << "the conducting liquid still in the slot keeps it lit";
  EXPECT_EQ(lampColour(), CircuitElectrique_liquide::kLampLit);
  // The alcohol's exit empties the record although the salt water is still inside.
  EXPECT_FALSE(circuit->InsideTrigger);
}

TEST_F(LiquidCircuitTest, AnObjectOfTheRecordedNameLeavingLeavesTheLampDark) {
  platform::SceneObject& first = container("A Tuzlu su Empty");
  platform::SceneObject& twin = container("A Tuzlu su Empty");
  moveTo(twin, {0.3f, 0.0f, 0.0f});
  frames(15);
  // `first` enters; `twin` is sent to the snap position, (0, 0, 0), and so stays inside.
  moveTo(first, platform::kVec3Zero);
  frames(15);
  // With `first` on record, the dark lamp below can only come from the exit of `twin`, which
  // matches by name but is another object.
  ASSERT_EQ(circuit->InsideTrigger.get(), &first);
  moveTo(twin, kAway);
  EXPECT_FALSE(light->enabled()) << "a different object of the same name left";
  EXPECT_EQ(lampColour(), CircuitElectrique_liquide::kLampUnlit);
}

TEST_F(LiquidCircuitTest, LeavingWithNothingRecordedResetsAndLogs) {
  platform::SceneObject& salt = container("A Tuzlu su Empty");
  moveTo(salt, platform::kVec3Zero);
  frames(15);
  // Emptied by hand so that the exit finds no name to compare with; the slot must still be reset
  // and the name logged.
  circuit->InsideTrigger.reset();
  capture.clear();
  moveTo(salt, kAway);
  EXPECT_EQ(highlightColour(), CircuitElectrique_liquide::kSlotEmpty);
  EXPECT_TRUE(placeholder->activeSelf());
  EXPECT_FALSE(light->enabled());
  EXPECT_TRUE(capture.contains("exit :A Tuzlu su Empty"));
}

TEST_F(LiquidCircuitTest, AContainerDestroyedBeforeItsReleaseIsSkipped) {
  platform::SceneObject& salt = container("A Tuzlu su Empty");
  moveTo(salt, platform::kVec3Zero);
  // The container has entered but its 0.2 s release is still pending, so the release finds its
  // object gone.
  scene->destroy(salt);
  frames(20);
  EXPECT_FALSE(placeholder->activeSelf()) << "the slot still settles";
  EXPECT_FALSE(circuit->InsideTrigger);
}

}  // namespace
}  // namespace app::test
