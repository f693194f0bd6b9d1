// The program's tour steps as content authors meet them: a member of the wrong type, a missing
// or misspelt one is a fault with its JSON path before the tour runs, and the same step played
// without that check fails with the same message instead of ending the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "apps/kitab/TourSteps.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {
namespace {

// Builds a one-step tour named "t" from the JSON text of a single step. The text is pasted between
// the brackets of "steps", so it must be valid JSON by itself: nlohmann's parse throws on bad
// syntax before the tour is read. Tour::parse is expected to accept even a step with a wrong
// member, which leaves the mistake for validate() or for playing to find.
platform::Tour tourOf(const std::string& step) {
  platform::Tour tour;
  platform::DataFaults faults("tours/t.json");
  // The check is not fatal, so a refused step is printed and the helper still returns the tour as
  // it stands. Faults gathered here stay local; callers see only what the player reports later.
  EXPECT_TRUE(platform::Tour::parse(nlohmann::json::parse(R"({"steps": [)" + step + "]}"), "t",
                                    tour, faults))
      << step;
  return tour;
}

// Collects what validation says about one step, without playing it. Each fault becomes "path:
// message", the same form as the expected texts in the table below, so that whole lists can be
// compared.
std::vector<std::string> faultsOf(const std::string& step) {
  platform::Engine engine;
  // The engine is declared before the player that is built on it, so it is also destroyed after
  // it.
  platform::TourPlayer player(engine, tourOf(step));
  addTourSteps(player);
  platform::DataFaults faults("tours/t.json");
  const bool valid = player.validate(faults);
  // The returned verdict and the list must agree: true with faults listed, or false with none,
  // fails here whichever step is being tried.
  EXPECT_EQ(valid, faults.empty());
  std::vector<std::string> out;
  for (const platform::DataFault& f : faults.all()) out.push_back(f.path + ": " + f.message);
  return out;
}

// Plays the step before the first frame, as a player that was not validated would.
std::string failureOf(const std::string& step, std::vector<std::string>* narrated = nullptr) {
  // A new engine and player for every call, so nothing from an earlier step or from faultsOf can
  // affect the result.
  platform::Engine engine;
  platform::TourPlayer player(engine, tourOf(step));
  addTourSteps(player);
  // The narrator is set before the step is played, since lines spoken during beforeFrame() are the
  // ones wanted. The lambda keeps the caller's pointer, which stays good because the player ends
  // with this function.
  if (narrated != nullptr) {
    player.setNarrator([narrated](const std::string& line) { narrated->push_back(line); });
  }
  // Every step in these tests has "at": 0, so it is already due at this first call. The call must
  // return false, and the reason is then read from failure().
  EXPECT_FALSE(player.beforeFrame()) << step;
  return player.failure();
}

// Runs each bad step down both routes, validation and playing, and demands the same text from
// both. A change to a message in one route alone therefore fails here.
TEST(TourSteps, AWrongMemberIsAFaultWithItsPathAndFailsTheStepWhenPlayed) {
  // A pair of the step's JSON and the one fault it must give, written as faultsOf joins it: path,
  // colon, space, message.
  struct Case {
    const char* step;
    const char* fault;
  };
  // Each step holds a single mistake, because the comparison below allows just one fault. The path
  // points at the wrong member, or at the enclosing object when a member is missing or two exclude
  // each other, as in "/steps/0" for a loadScene without "scene". A wrong type is named by its
  // kind ("not a string"), while a whole number out of range is quoted ("not 0"). A string outside
  // a fixed choice, such as the phase "hold", gets the list of choices without being quoted.
  const Case cases[] = {
      // Each input.
      {R"({"at": 0, "do": "click", "target": 3})",
       "/steps/0/target: expects an object path, not a whole number"},
      {R"({"at": 0, "do": "drag", "target": "A", "by": [1, 2], "frames": "four"})",
       "/steps/0/frames: expects a whole number from 1 to 36000, not a string"},
      {R"({"at": 0, "do": "drag", "target": "A", "by": [1, 2], "frames": 0})",
       "/steps/0/frames: expects a whole number from 1 to 36000, not 0"},
      {R"({"at": 0, "do": "drag", "target": "A", "by": 5})",
       "/steps/0/by: expects [x, y] in pixels, not a whole number"},
      {R"({"at": 0, "do": "scroll", "position": [1, 2], "target": "A", "by": [0, 1]})",
       "/steps/0: the \"scroll\" input needs exactly one of \"position\" and \"target\""},
      {R"({"at": 0, "do": "scroll", "target": "A", "by": -1})",
       "/steps/0/by: expects [x, y] in notches, not a whole number"},
      {R"({"at": 0, "do": "touch", "phase": "press", "finger": "one", "position": [1, 2]})",
       "/steps/0/finger: expects a whole number of 0 or more, not a string"},
      {R"({"at": 0, "do": "touch", "phase": "hold", "position": [1, 2]})",
       "/steps/0/phase: expects press, move, release, cancel or tap"},
      {R"({"at": 0, "do": "key", "key": "F1"})",
       "/steps/0/key: expects a letter, a digit, Up, Down, Left, Right, Space, Escape or Return"},
      {R"({"at": 0, "do": "key", "key": "A", "action": true})",
       "/steps/0/action: expects press, release or tap, not a bool"},
      {R"({"at": 0, "do": "mouse", "action": "press", "button": -1})",
       "/steps/0/button: expects a whole number of 0 or more, not -1"},
      {R"({"at": 0, "do": "accelerometer", "value": [0, -1]})",
       "/steps/0/value: expects [x, y, z] in g, not an array of 2 elements"},
      {R"({"at": 0, "do": "pushMessage", "data": {"k": 1}})",
       "/steps/0/data/k: expects a string, not a whole number"},
      {R"({"at": 0, "do": "found", "target": "T", "pose": {"position": [0, 0, 1], "rot": [0, 0, 0]}})",
       "/steps/0/pose/rot: is not a member of this object (position, rotation)"},
      {R"({"at": 0, "do": "found", "target": "T", "corners": [[0, 0], [0, 1], [1, 1], [1, "x"]]})",
       "/steps/0/corners/3: expects [x, y] in pixels, not an array holding a string"},
      {R"({"at": 0, "do": "pressButton", "button": ["Lungs"]})",
       "/steps/0/button: expects a virtual button's name, not an array"},
      {R"({"at": 0, "do": "loadScene", "scene": "hub", "mode": 3})",
       "/steps/0/mode: expects single or additive, not a whole number"},
      {R"({"at": 0, "do": "loadScene", "scene": "hub", "mode": {}})",
       "/steps/0/mode: expects single or additive, not an object"},
      {R"({"at": 0, "do": "loadScene"})",
       "/steps/0: the \"loadScene\" input needs \"scene\": a string"},
      {R"({"at": 0, "do": "slider", "target": "S", "value": "half"})",
       "/steps/0/value: expects a number, not a string"},
      {R"({"at": 0, "do": "device", "type": 1})",
       "/steps/0/type: expects Handheld, Desktop, Console or Unknown, not a whole number"},
      {R"({"at": 0, "do": "pause", "paused": "yes"})",
       "/steps/0/paused: expects true or false, not a string"},
      {R"({"at": 0, "do": "quit", "target": "A"})",
       "/steps/0/target: is not a member of the \"quit\" input (at, frame, do)"},
      // Each expectation.
      {R"({"at": 0, "expect": {"tracked": "ar_coeur", "is": "yes"}})",
       "/steps/0/expect/is: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"tracked": "ar_coeur", "tolerance": "tight"}})",
       "/steps/0/expect/tolerance: expects a number, not a string"},
      {R"({"at": 0, "expect": {"tracked": "ar_coeur", "tolerence": 0.1}})",
       "/steps/0/expect/tolerence: is not a member of the \"tracked\" expectation (tracked, is, "
       "kept, tolerance, degrees)"},
      {R"({"at": 0, "expect": {"tracked": "ar_coeur", "kept": {}}})",
       "/steps/0/expect/kept: this object needs one or more of \"pose\" and \"corners\""},
      {R"({"at": 0, "expect": {"animator": "A", "parameter": "P", "equals": "on"}})",
       "/steps/0/expect/equals: expects true or false or a number, not a string"},
      {R"({"at": 0, "expect": {"animator": "A", "parameter": "P"}})",
       "/steps/0/expect: \"parameter\" needs \"equals\" beside it"},
      {R"({"at": 0, "expect": {"audio": "A", "index": "first", "playing": true}})",
       "/steps/0/expect/index: expects a whole number of 0 or more, not a string"},
      {R"({"at": 0, "expect": {"audio": "A"}})",
       "/steps/0/expect: the \"audio\" expectation needs exactly one of \"playing\", \"muted\" and "
       "\"time\""},
      {R"({"at": 0, "expect": {"pose": "A", "position": [0, 1, 2], "local": "yes"}})",
       "/steps/0/expect/local: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"animatorState": "A", "equals": 3}})",
       "/steps/0/expect/equals: expects the name of a state, not a whole number"},
      {R"({"at": 0, "expect": {"referenced": "R", "component": "C", "via": "V", "name": "N", "equals": []}})",
       "/steps/0/expect/equals: expects true or false, a number or a string, not an array"},
      {R"({"at": 0, "expect": {"exists": "A", "is": 0}})",
       "/steps/0/expect/is: expects true or false, not a whole number"},
      {R"({"at": 0, "expect": {"frameRate": 59.5}})",
       "/steps/0/expect/frameRate: expects a whole number of frames per second, not a number"},
      {R"({"at": 0, "expect": {"logCount": "line", "equals": -2}})",
       "/steps/0/expect/equals: expects a whole number of 0 or more, not -2"},
      {R"({"at": 0, "expect": {"arFlags": {"loaded": "yes"}}})",
       "/steps/0/expect/arFlags/loaded: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"memory": {"collections": 1, "colections": 1}}})",
       "/steps/0/expect/memory/colections: is not a member of this object (collections, "
       "assetUnloads)"},
      {R"({"at": 0, "expect": {"transform": "A", "axis": "w", "near": 1}})",
       "/steps/0/expect/axis: expects x, y or z"},
      {R"({"at": 0, "expect": {"drawn": "overlay", "texts": "Quitter"}})",
       "/steps/0/expect/texts: expects a list of strings, not a string"},
      {R"({"at": 0, "expect": {"drawn": "overlay", "line": 0, "color": [1, 1, 1, 1], "tolerance": "tight"}})",
       "/steps/0/expect/tolerance: expects a number, not a string"},
      {R"({"at": 0, "expect": {"material": "M", "keyword": "_EMISSION", "float": "_F", "equals": 1}})",
       "/steps/0/expect: the \"material\" expectation needs exactly one of \"keyword\", \"color\", "
       "\"float\", \"vector\" and \"textureOffset\""},
      {R"({"at": 0, "expect": {"sprite": "S"}})",
       "/steps/0/expect: the \"sprite\" expectation needs \"named\": the name of a picture (\"\" "
       "for none)"},
      {R"({"at": 0, "expect": {"particles": "P", "playing": "yes"}})",
       "/steps/0/expect/playing: expects true or false, not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Comparing with a list of one also catches a second fault that follows from the first, or a
    // fault reported twice.
    EXPECT_EQ(faultsOf(c.step), std::vector<std::string>{c.fault});
    // Playing puts the tour's name, the step and its time in front of the same fault. The step is
    // counted from 1 here but from 0 in the path, so the first step reads "step 1" and "/steps/0"
    // in one message.
    EXPECT_EQ(failureOf(c.step), std::string("tour 't' step 1 (at 0 s): ") + c.fault);
  }
}

// What is said about a malformed push step names its members, never the token it carries.
TEST(TourSteps, NothingSaidAboutABrokenPushStepQuotesItsToken) {
  // Has no quote or backslash, so it can be pasted into the JSON below unescaped.
  const std::string token = "fGx1:APA91bHq3kLmN0pQrStUvWxYz-secretTail";
  // Four ways to break a step that carries a token: a good token beside an unknown member, the
  // token inside an array, the token under a misspelt name, and an array where a data value should
  // be a string. In the last three the token is part of the very value or member complained about.
  const std::string steps[] = {
      R"({"at": 0, "do": "pushToken", "token": ")" + token + R"(", "sender": "x"})",
      R"({"at": 0, "do": "pushToken", "token": [")" + token + R"("]})",
      R"({"at": 0, "do": "pushToken", "tokn": ")" + token + R"("})",
      R"({"at": 0, "do": "pushMessage", "data": {"token": [")" + token + R"("]}})",
  };
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    const std::vector<std::string> faults = faultsOf(step);
    // Without a fault the loop below would have nothing to look at and would pass.
    EXPECT_FALSE(faults.empty());
    for (const std::string& fault : faults) {
      // Looks for the first eight characters instead of the whole token, so a message that quotes
      // it cut short is caught too.
      EXPECT_EQ(fault.find(token.substr(0, 8)), std::string::npos) << fault;
    }
    std::vector<std::string> narrated;
    const std::string failure = failureOf(step, &narrated);
    // An empty failure would pass the search below without proving anything, so there must be a
    // message first.
    EXPECT_NE(failure, "");
    EXPECT_EQ(failure.find(token.substr(0, 8)), std::string::npos) << failure;
    // Narration is a separate way for the token to get out, so its lines are searched as well. A
    // step that fails before anything is said leaves the list empty, which is accepted.
    for (const std::string& line : narrated) {
      EXPECT_EQ(line.find(token.substr(0, 8)), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace kitab
