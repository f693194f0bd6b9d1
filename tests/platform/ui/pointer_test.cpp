/*
 * Plays scripted mouse and touch input into the UI and checks which objects hear of it, and in
 * what order. Probe components append a line to the fixture's journal for each event, so a test
 * can compare the whole sequence, including events that must not appear. Scripted input is handled
 * when a frame runs, which is why steps whose order matters get a frame each. The tests go from
 * picking the topmost control, through clicks, gating and drags, to several fingers at once and
 * hovering.
 */
#include <functional>

#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace platform::test {
namespace {

// Writes every pointer event it receives to a journal.
class Probe : public Component,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
 public:
  // Has to be set before the first event arrives, as note() uses it unchecked.
  Journal* journal = nullptr;
  // Gives lines such as "left down 100,100". Coordinates are cut to whole numbers, so expected
  // journals hold integers.
  void note(const std::string& what, const PointerEvent& e) {
    journal->push_back(sceneObject().name() + " " + what + " " + std::to_string(int(e.position.x)) +
                       "," + std::to_string(int(e.position.y)));
  }
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
  void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
  // Adds two lines for one event, the position and then the movement, and expected journals must
  // list both.
  void onDrag(const PointerEvent& e) override {
    note("drag", e);
    journal->push_back("delta " + std::to_string(int(e.delta.x)) + "," +
                       std::to_string(int(e.delta.y)));
  }
  void onEndDrag(const PointerEvent& e) override { note("end", e); }
};

// Writes the enter and exit events it receives to a journal.
class HoverProbe : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  Journal* journal = nullptr;
  // Records the pointer's id in place of its position, which tells the mouse (-1) from a finger
  // (its touch id).
  void note(const std::string& what, const PointerEvent& e) {
    journal->push_back(sceneObject().name() + " " + what + " " + std::to_string(e.pointerId));
  }
  void onPointerEnter(const PointerEvent& e) override { note("enter", e); }
  void onPointerExit(const PointerEvent& e) override { note("exit", e); }
};

class PointerTest : public UiTest {
 protected:
  Probe& probe(SceneObject& parent, const std::string& name, Vec2 centre) {
    Probe& p = element(parent, name, centre).addComponent<Probe>();
    p.journal = &journal;
    return p;
  }
  // Returns the object and not the probe, so that other elements can be nested in it.
  SceneObject& hoverProbe(SceneObject& parent, const std::string& name, Vec2 centre,
                          Vec2 size = {100, 50}) {
    SceneObject& o = element(parent, name, centre, size);
    o.addComponent<HoverProbe>().journal = &journal;
    return o;
  }
  // What one frame sends after `input`.
  Journal after(const std::function<void()>& input) {
    // Drops what earlier steps wrote, so the result covers this step alone.
    journal.clear();
    input();
    frames(1);
    return journal;
  }
};

TEST_F(PointerTest, TheTopmostControlGetsTheClick) {
  struct Case {
    const char* name;
    int backOrder;
    int frontOrder;
    const char* winner;
  };
  // Two canvases with overlapping buttons; the second canvas comes later in the hierarchy.
  const std::vector<Case> cases = {
      {"same order: later in hierarchy", 0, 0, "second"},
      {"higher sorting order first", 5, 0, "first"},
      {"negative orders still compare", -2, -1, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int first = 0;
    int second = 0;
    SceneObject& a = canvas("A", c.backOrder);
    SceneObject& b = canvas("B", c.frontOrder);
    button(a, "first", {100, 100}, first);
    button(b, "second", {120, 100}, second);
    clickAt({110, 100});
    EXPECT_EQ(first, std::string(c.winner) == "first" ? 1 : 0);
    EXPECT_EQ(second, std::string(c.winner) == "second" ? 1 : 0);
    // The canvases stay in the scene, so they are switched off to keep them out of later cases.
    // Otherwise the second case's canvas of order 5 would take the third case's click from orders
    // -2 and -1.
    a.setActive(false);
    b.setActive(false);
  }
}

TEST_F(PointerTest, AChildLabelPassesTheClickToItsButton) {
  int clicks = 0;
  SceneObject& root = canvas("Canvas");
  Button& b = button(root, "button", {100, 100}, clicks);
  SceneObject& label = lesson().createObject("label", &b.transform());
  label.addComponent<RectTransform>().size = {80, 30};
  label.addComponent<Text>().text = "Play";
  clickAt({100, 100});
  EXPECT_EQ(clicks, 1);
  // The label is what lies under the pointer, being drawn over its button. It handles no clicks
  // itself, so the click went up to its parent.
  EXPECT_EQ(ui().raycast({100, 100}), &label);
}

// Two ways of refusing a click differ in what happens behind the button. One that is not
// interactable still takes the press, so "back" gets nothing, while a group that accepts no input
// is passed through and "back" is clicked.
TEST_F(PointerTest, GatedButtonsIgnoreClicks) {
  int back = 0;
  int front = 0;
  SceneObject& root = canvas("Canvas");
  button(root, "back", {100, 100}, back);
  SceneObject& groupHolder = lesson().createObject("group", &root.transform());
  CanvasGroup& group = groupHolder.addComponent<CanvasGroup>();
  SceneObject& panel = lesson().createObject("panel", &groupHolder.transform());
  Button& b = button(panel, "front", {100, 100}, front);

  b.interactable = false;
  clickAt({100, 100});
  EXPECT_EQ(front, 0);
  EXPECT_EQ(back, 0);  // the pressed button held the click

  b.interactable = true;
  group.acceptsInput = false;  // on a parent of the button's parent
  clickAt({100, 100});
  // A click made from code is refused by the group as well, so `front` stays 0.
  b.click();
  EXPECT_EQ(front, 0);
  EXPECT_EQ(back, 1);  // the group lets the pointer through

  group.acceptsInput = true;
  root.getComponent<Canvas>()->setEnabled(false);
  clickAt({100, 100});
  // The one click counted is the earlier one on "back": with the canvas disabled neither button is
  // reached.
  EXPECT_EQ(front + back, 1);

  root.getComponent<Canvas>()->setEnabled(true);
  clickAt({100, 100});
  EXPECT_EQ(front, 1);
}

TEST_F(PointerTest, ReleasingAwayFromThePressedControlIsNoClick) {
  int a = 0;
  int b = 0;
  SceneObject& root = canvas("Canvas");
  button(root, "a", {100, 100}, a);
  button(root, "b", {300, 100}, b);
  // The press is scripted before the move but both fall in one frame, and the press counts where
  // the mouse is in that frame, so "a" receives it.
  script().pressMouse(0);
  script().moveMouse({100, 100});
  frames(1);
  script().releaseMouse(0);
  frames(1);
  EXPECT_EQ(a, 1);  // the mouse clicks too

  // Pressed on "b" and released over "a": neither is clicked, and `a` keeps the 1 from the mouse.
  script().pressTouch(0, {300, 100});
  frames(1);
  script().moveTouch(0, {100, 100});
  frames(1);
  script().releaseTouch(0);
  frames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(PointerTest, ADragStaysWithTheControlItBeganOn) {
  SceneObject& root = canvas("Canvas");
  probe(root, "left", {100, 100});
  probe(root, "right", {300, 100});
  script().pressTouch(0, {100, 100});
  frames(1);
  script().moveTouch(0, {105, 100});  // below the drag threshold
  frames(1);
  script().moveTouch(0, {300, 110});  // over the other control
  frames(1);
  script().moveTouch(0, {310, 110});
  frames(1);
  script().releaseTouch(0);
  frames(1);
  // The 5 pixel move sends nothing. The next one passes the threshold and sends begin and drag in
  // the same frame, with a delta counted from the last position and not from the press: 300 - 105
  // = 195. On release, up comes before end, no click follows, and "right" hears nothing
  // throughout.
  EXPECT_EQ(journal,
            (Journal{"left down 100,100", "left begin 300,110", "left drag 300,110", "delta 195,10",
                     "left drag 310,110", "delta 10,0", "left up 310,110", "left end 310,110"}));
  EXPECT_EQ(ui().dragTarget(0), nullptr);
}

TEST_F(PointerTest, ACancelledTouchEndsItsDragWithoutAClick) {
  SceneObject& root = canvas("Canvas");
  probe(root, "p", {100, 100});
  script().pressTouch(4, {100, 100});
  frames(1);
  script().moveTouch(4, {100, 130});
  frames(1);
  EXPECT_EQ(ui().dragTarget(4), root.find("p"));
  script().cancelTouch(4);
  frames(1);
  // A cancelled touch still gets its up and end, in that order and at its last position, so a
  // control can always undo what it began on the press.
  EXPECT_EQ(journal, (Journal{"p down 100,100", "p begin 100,130", "p drag 100,130", "delta 0,30",
                              "p up 100,130", "p end 100,130"}));
}

TEST_F(PointerTest, EachFingerIsFollowedOnItsOwn) {
  SceneObject& root = canvas("Canvas");
  probe(root, "a", {100, 100});
  probe(root, "b", {300, 100});
  // Both presses fall in one frame and are heard in the order they were made. The fingers then
  // lift the other way round, so "b" must be clicked while "a" is still held.
  script().pressTouch(0, {100, 100});
  script().pressTouch(1, {300, 100});
  frames(1);
  script().releaseTouch(1);
  frames(1);
  script().releaseTouch(0);
  frames(1);
  EXPECT_EQ(journal, (Journal{"a down 100,100", "b down 300,100", "b up 300,100", "b click 300,100",
                              "a up 100,100", "a click 100,100"}));
}

TEST_F(PointerTest, EnterAndExitFollowWhatThePointerIsOver) {
  SceneObject& root = canvas("Canvas");
  // Covers the bottom-left corner, where a mouse that never moved would be.
  hoverProbe(root, "corner", {0, 0});
  SceneObject& panel = hoverProbe(root, "panel", {200, 200}, {200, 200});  // 100..300
  hoverProbe(panel, "inner", {150, 150}, {50, 50});                        // 125..175
  hoverProbe(root, "other", {500, 200});
  ScriptedInput& in = script();
  EXPECT_EQ(after([] {}), Journal{}) << "no mouse has moved yet";
  // The rows are steps of one sequence. Each starts with the pointers where the row before left
  // them, so they cannot be reordered or run alone.
  struct Case {
    const char* name;
    std::function<void()> input;
    Journal sent;
  };
  // A pointer over a child is over its parents too, and the child hears first. Moving from (150,
  // 150) to (250, 250) leaves "inner" at 125..175 but not "panel" at 100..300, so only "inner"
  // exits.
  const std::vector<Case> cases = {
      {"onto a child",
       [&] {
         in.moveMouse({150, 150});
       },
       {"inner enter -1", "panel enter -1"}},
      {"within the child",
       [&] {
         in.moveMouse({160, 150});
       },
       {}},
      {"off the child onto its parent",
       [&] {
         in.moveMouse({250, 250});
       },
       {"inner exit -1"}},
      {"onto a sibling",
       [&] {
         in.moveMouse({500, 200});
       },
       {"panel exit -1", "other enter -1"}},
      {"pressing changes nothing", [&] { in.pressMouse(0); }, {}},
      {"releasing neither", [&] { in.releaseMouse(0); }, {}},
      {"onto nothing",
       [&] {
         in.moveMouse({900, 600});
       },
       {"other exit -1"}},
      {"a finger enters on touching down",
       [&] {
         in.pressTouch(2, {150, 150});
       },
       {"inner enter 2", "panel enter 2"}},
      {"and stays while it moves",
       [&] {
         // At (500, 200) the finger is over "other", yet nothing is sent: unlike the mouse, a
         // finger keeps what it touched down on until it lifts.
         in.moveTouch(2, {500, 200});
       },
       {}},
      {"and exits when it lifts", [&] { in.releaseTouch(2); }, {"inner exit 2", "panel exit 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(after(c.input), c.sent);
  }

  // What the mouse is over going inactive exits it; a destroyed one is simply forgotten.
  in.moveMouse({150, 150});
  // Puts the mouse back over "inner" and "panel". The enter events this sends are cleared by the
  // next after().
  frames(1);
  EXPECT_EQ(after([&] { panel.find("inner")->setActive(false); }), Journal{})
      << "an inactive object hears nothing";
  EXPECT_EQ(after([&] { lesson().destroyImmediate(panel); }), Journal{});
  // Only "other" is heard from, which shows that no exit is still owed to the destroyed panel.
  EXPECT_EQ(after([&] { in.moveMouse({500, 200}); }), Journal{"other enter -1"});
}

}  // namespace
}  // namespace platform::test
