/*
 * Registers the steps a tour may perform with the player it is handed. Each registration pairs a
 * step name with a shape, which says what members the step must or may have, and a handler, which
 * reads those members and passes them to a service of the player's engine. Pointer, key and
 * accelerometer steps go through the input script; target, virtual button and push steps go to the
 * tracker and messaging services, and the rest act on a control, the scenes or the application. A
 * handler answers with a Status, and a failure carries the text that explains it. Handlers rely on
 * their shapes for member types and array lengths.
 */
#include "apps/kitab/TourActions.h"

#include <optional>
#include <string>

#include "apps/kitab/TrackingSteps.h"
#include "platform/ar/ScriptedTracker.h"
#include "platform/ar/Tracker.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/TourPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace kitab {

using platform::MemberKind;
using platform::Status;
using platform::StepMembers;
using platform::StepShape;
using platform::Vec2;

namespace {

// Click and drag both use this finger, and a "touch" step that names finger 9 would move or lift
// the same one. Keep it apart from the fingers the tours name themselves; a "touch" step without
// "finger" uses 0.
constexpr int kTourFinger = 9;  // a finger no test scene uses for anything else

// The service is looked up through the engine each time a step runs. Registering the actions
// therefore asks for no input service, and only the handlers that send input depend on it.
platform::Input* input(platform::TourPlayer& p) {
  return p.engine().service<platform::Input>();
}

// Shared by the steps that take screen positions or distances, so they all demand exactly two
// numbers and describe them in the same words. The scroll distance has its own kind because it
// counts notches.
MemberKind pixels() {
  return MemberKind::numbers(2).describedAs("[x, y] in pixels");
}

// Gives (0, 0) when the member does not hold exactly two numbers. That result looks like a real
// position, so a caller for whom the member is optional has to ask has() first or make sure the
// value is not used.
Vec2 vec2Of(const StepMembers& step, std::string_view name) {
  const std::vector<float> v = step.numbers(name);
  return v.size() == 2 ? Vec2(v[0], v[1]) : Vec2();
}

// The middle of a control on the screen, in pixels.
Status controlCentre(platform::TourPlayer& p, const StepMembers& step, Vec2& out) {
  // The checks run from general to particular: the object must exist, be active together with its
  // parents, and have a rectangle. The out parameter is written only after all three pass, so a
  // caller must look at the Status before using the point.
  const std::string path = step.text("target");
  platform::SceneObject* o = p.findObject(path);
  if (o == nullptr) return Status::fail("there is no control '" + path + "'");
  if (!o->activeInHierarchy()) return Status::fail("the control '" + path + "' is inactive");
  const auto* rect = o->getComponent<platform::RectTransform>();
  if (rect == nullptr) return Status::fail("'" + path + "' has no rectangle to click");
  const auto corners = rect->worldCorners();
  // Corners 0 and 2 are taken as opposite ends of a diagonal, whose midpoint is the centre even
  // when the rectangle is turned. With corners at (100, 50) and (300, 110) the result is (200,
  // 80). The x and y of the world corners are used directly as pixels and z is ignored.
  out = Vec2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
  return Status::ok();
}

// Turns a key's name from a tour into a key code, or nothing when the name is not known. The "key"
// step uses it twice, once in its shape to reject bad names and once in its handler to get the
// code, so a name added here is accepted by both. Matching is exact: "A" is a key, while "a",
// "space" and an empty name are not.
std::optional<platform::Key> keyNamed(std::string_view name) {
  using platform::Key;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    // Counts on from Key::A, so "C" becomes Key::A + 2. This needs the enumerators A to Z to stay
    // consecutive and in alphabetical order.
    return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    // The same arithmetic for digits: "7" becomes Key::Digit0 + 7, which needs Digit0 to Digit9 to
    // be consecutive.
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
  }
  if (name == "Up") return Key::UpArrow;
  if (name == "Down") return Key::DownArrow;
  if (name == "Left") return Key::LeftArrow;
  if (name == "Right") return Key::RightArrow;
  if (name == "Space") return Key::Space;
  if (name == "Escape") return Key::Escape;
  if (name == "Return") return Key::Return;
  return std::nullopt;
}

}  // namespace

// Adds every action to the player and returns; nothing is performed until the player runs a step.
// The handlers outlive this call, so whatever they need from it must be captured by value, as the
// tracker helper is, or fetched again from the player they are given.
void addTourActions(platform::TourPlayer& player) {
  // {"do": "click", "target": "hub:Canvas/Play"}: a tap in the middle of the control.
  player.addAction("click", StepShape().required("target", MemberKind::path()),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     Vec2 at;
                     // A control that is absent, inactive or without a rectangle ends the step
                     // here, before any input has been scripted.
                     if (Status s = controlCentre(p, step, at); !s) return s;
                     input(p)->script().tap(kTourFinger, at);
                     return Status::ok();
                   });
  // {"do": "drag", "target": path, "by": [dx, dy], "frames": 10}; each frame of the drag waits
  // in the player, so their number is bounded (ten minutes at 60 frames per second).
  player.addAction("drag",
                   StepShape()
                       .required("target", MemberKind::path())
                       .required("by", pixels())
                       .optional("frames", MemberKind::whole(1, 36000)),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     Vec2 from;
                     if (Status s = controlCentre(p, step, from); !s) return s;
                     const Vec2 by = vec2Of(step, "by");
                     // Ten frames unless the step says otherwise. The shape's lower bound of 1
                     // matters as much as the upper one, because the number is a divisor below.
                     const int frames = step.whole("frames", 10);
                     // The callbacks queued below hold this reference and run in later frames, so
                     // the input script has to stay alive until the last of them has run.
                     platform::InputScript& scripted = input(p)->script();
                     // The finger goes down at once, at the centre of the control, and the first
                     // movement follows one frame later. The control is located only here, so the
                     // path of the drag stays fixed even if the control moves meanwhile.
                     scripted.pressTouch(kTourFinger, from);
                     for (int i = 1; i <= frames; ++i) {
                       // Each point is worked out from the start and not from the previous point,
                       // so rounding does not add up and the last fraction is exactly 1. From
                       // (100, 200) by (50, 0) in 10 frames, frame 1 is at (105, 200) and frame 10
                       // at (150, 200). The casts keep the division from being a whole-number one,
                       // which would give 0 until the last frame.
                       const Vec2 at =
                           from + by * (static_cast<float>(i) / static_cast<float>(frames));
                       p.later(static_cast<std::uint64_t>(i),
                               [&scripted, at] { scripted.moveTouch(kTourFinger, at); });
                     }
                     // The release comes one frame after the last movement, in frame 11 for a drag
                     // of 10, so the final position gets a frame of its own before the finger
                     // lifts.
                     p.later(static_cast<std::uint64_t>(frames) + 1,
                             [&scripted] { scripted.releaseTouch(kTourFinger); });
                     return Status::ok();
                   });
  // {"do": "touch", "phase": "press"|"move"|"release"|"cancel"|"tap", "finger": 0,
  //  "position": [x, y]} (press, move and tap need the position)
  player.addAction(
      "touch",
      StepShape()
          .required("phase", MemberKind::choice({"press", "move", "release", "cancel", "tap"}))
          .optional("finger", MemberKind::count())
          .optional("position", pixels()),
      [](const StepMembers& step, platform::TourPlayer& p) {
        const std::string phase = step.text("phase");
        const int finger = step.whole("finger", 0);
        platform::InputScript& scripted = input(p)->script();
        if (phase == "press" || phase == "move" || phase == "tap") {
          // The shape has to leave "position" optional because release and cancel do without it.
          // The rule that depends on the phase is therefore checked here; otherwise a press
          // without a position would land at (0, 0).
          if (!step.has("position")) return Status::fail("\"position\" expects [x, y] in pixels");
        }
        // For release and cancel this may be the (0, 0) fallback, which does no harm because
        // neither branch passes it on.
        const Vec2 at = vec2Of(step, "position");
        if (phase == "press") {
          scripted.pressTouch(finger, at);
        } else if (phase == "move") {
          scripted.moveTouch(finger, at);
        } else if (phase == "tap") {
          scripted.tap(finger, at);
        } else if (phase == "release") {
          scripted.releaseTouch(finger);
        } else {
          // The shape admits five phases and four are handled above, so only "cancel" arrives
          // here. A phase added to the shape needs its own branch, or it would cancel the touch.
          scripted.cancelTouch(finger);
        }
        return Status::ok();
      });
  // {"do": "key", "key": "Space", "action": "press"|"release"|"tap"}
  player.addAction(
      "key",
      StepShape()
          .required("key", MemberKind::textWhere(
                               [](std::string_view name) { return keyNamed(name).has_value(); },
                               "a letter, a digit, Up, Down, Left, Right, Space, Escape or Return"))
          .optional("action", MemberKind::choice({"press", "release", "tap"})),
      [](const StepMembers& step, platform::TourPlayer& p) {
        const auto key = keyNamed(step.text("key"));
        // The shape has already refused unknown names, but the optional is dereferenced below, and
        // that is undefined when it is empty.
        if (!key) return Status::fail("\"key\" names no key");
        const std::string action = step.text("action", "tap");
        platform::InputScript& scripted = input(p)->script();
        // A tap meets both conditions, so it presses and then releases in the same step, in that
        // order. A lone press leaves the key down in the script until a release step names the
        // same key.
        if (action == "press" || action == "tap") scripted.pressKey(*key);
        if (action == "release" || action == "tap") scripted.releaseKey(*key);
        return Status::ok();
      });
  // {"do": "mouse", "action": "press"|"release"|"move", "button": 0, "position": [x, y]}
  player.addAction("mouse",
                   StepShape()
                       .required("action", MemberKind::choice({"press", "release", "move"}))
                       .optional("button", MemberKind::count())
                       .optional("position", pixels()),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     const std::string action = step.text("action");
                     platform::InputScript& scripted = input(p)->script();
                     // The pointer moves before the button changes, so a press or release with a
                     // position happens at the new place. This also does the whole work of a
                     // "move", which is why that action has no branch below.
                     if (step.has("position")) scripted.moveMouse(vec2Of(step, "position"));
                     const int button = step.whole("button", 0);
                     if (action == "press") {
                       scripted.pressMouse(button);
                     } else if (action == "release") {
                       scripted.releaseMouse(button);
                     }
                     return Status::ok();
                   });
  // {"do": "scroll", "position": [x, y], "by": [0, -3]} or with "target": path for the middle
  // of a control: the mouse goes there and its wheel turns by that many notches (+y up).
  player.addAction("scroll",
                   StepShape()
                       .optional("position", pixels())
                       .optional("target", MemberKind::path())
                       .exactlyOneOf({"position", "target"})
                       .required("by", MemberKind::numbers(2).describedAs("[x, y] in notches")),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     // This is (0, 0) when the step names a target, and the centre of the control
                     // then replaces it. The shape insists on exactly one of the two members, so
                     // one of them always supplies the point.
                     Vec2 at = vec2Of(step, "position");
                     if (step.has("target")) {
                       if (Status s = controlCentre(p, step, at); !s) return s;
                     }
                     platform::InputScript& scripted = input(p)->script();
                     // The mouse has to be moved before the wheel turns, so that the scrolling
                     // applies to what lies under the new position.
                     scripted.moveMouse(at);
                     scripted.scrollMouse(vec2Of(step, "by"));
                     return Status::ok();
                   });
  // {"do": "accelerometer", "value": [x, y, z]} in g, device axes.
  player.addAction(
      "accelerometer",
      StepShape().required("value", MemberKind::numbers(3).describedAs("[x, y, z] in g")),
      [](const StepMembers& step, platform::TourPlayer& p) {
        const std::vector<float> v = step.numbers("value");
        // Indexing without a length check relies on the shape, which admits exactly three numbers.
        input(p)->script().setAcceleration({v[0], v[1], v[2]});
        return Status::ok();
      });
  // {"do": "pushToken", "token": "..."} and
  // {"do": "pushMessage", "sender": "...", "data": {"key": "value"}}. Nothing said about
  // these steps may quote the token: the messages name members, never their values.
  player.addAction(
      "pushToken", StepShape().required("token", MemberKind::text()),
      [](const StepMembers& step, platform::TourPlayer& p) {
        p.engine().service<platform::PushMessaging>()->deliverToken(step.text("token"));
        return Status::ok();
      });
  player.addAction(
      "pushMessage",
      StepShape()
          .optional("sender", MemberKind::text())
          .optional("data", MemberKind::objectOf(MemberKind::text())),
      [](const StepMembers& step, platform::TourPlayer& p) {
        platform::PushMessage message;
        message.sender = step.text("sender");
        // The shape allows only text as values, and get<std::string>() depends on that: nlohmann
        // throws a type error for a number or a nested object.
        for (const auto& [key, value] : step.raw("data").items()) {
          message.data[key] = value.get<std::string>();
        }
        p.engine().service<platform::PushMessaging>()->deliverMessage(std::move(message));
        return Status::ok();
      });
  // {"do": "found", "target": "Heart", "pose": optional, "corners": optional} (shapes in
  // TrackingSteps.h), {"do": "lost", ...}; virtual buttons:
  // {"do": "pressButton", "button": "Lungs", "target": optional}, {"do": "releaseButton", ...}
  auto tracker = [](platform::TourPlayer& p) -> platform::ScriptedTracker& {
    return p.engine().service<platform::Tracker>()->scripted();
  };
  // One kind for image target names, used by "found", "lost" and the two button steps, so they
  // describe the member alike.
  const MemberKind targetName = MemberKind::text().describedAs("an image target's name");
  player.addAction("found",
                   StepShape()
                       .required("target", targetName)
                       .optional("pose", targetPoseKind())
                       .optional("corners", imageCornersKind()),
                   [tracker](const StepMembers& step, platform::TourPlayer& p) {
                     // An empty optional tells the tracker that no pose was given, which is
                     // different from a pose of zeros. The same goes for the corners below.
                     std::optional<platform::TargetPose> pose;
                     if (step.has("pose")) {
                       // emplace() creates the pose and hands it to the reader to fill in. If the
                       // reading fails, the half-filled value goes no further, because the handler
                       // returns before the tracker is told anything.
                       if (Status s = readTargetPose(step.raw("pose"), pose.emplace()); !s)
                         return s;
                     }
                     std::optional<platform::ImageCorners> corners;
                     if (step.has("corners")) {
                       if (Status s = readImageCorners(step.raw("corners"), corners.emplace()); !s)
                         return s;
                     }
                     tracker(p).find(step.text("target"), pose, corners);
                     return Status::ok();
                   });
  player.addAction("lost", StepShape().required("target", targetName),
                   [tracker](const StepMembers& step, platform::TourPlayer& p) {
                     tracker(p).lose(step.text("target"));
                     return Status::ok();
                   });
  // Press and release share this shape and so take the same members. Give a release the same
  // button and target as its press.
  const StepShape button =
      StepShape()
          .required("button", MemberKind::text().describedAs("a virtual button's name"))
          .optional("target", targetName);
  player.addAction("pressButton", button,
                   [tracker](const StepMembers& step, platform::TourPlayer& p) {
                     tracker(p).press(step.text("button"), step.text("target"));
                     return Status::ok();
                   });
  player.addAction("releaseButton", button,
                   [tracker](const StepMembers& step, platform::TourPlayer& p) {
                     tracker(p).release(step.text("button"), step.text("target"));
                     return Status::ok();
                   });
  // {"do": "loadScene", "scene": "showcase", "mode": "additive"|"single"}
  player.addAction("loadScene",
                   StepShape()
                       .required("scene", MemberKind::text())
                       .optional("mode", MemberKind::choice({"single", "additive"})),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     // A step without "mode" asks for a single load, so a tour that wants to keep
                     // the open scenes has to say "additive".
                     const std::string mode = step.text("mode", "single");
                     p.engine().scenes().loadScene(std::string_view(step.text("scene")),
                                                   mode == "single"
                                                       ? platform::LoadSceneMode::Single
                                                       : platform::LoadSceneMode::Additive);
                     return Status::ok();
                   });
  // {"do": "slider", "target": path, "value": 0.5}: the pupil sets the slider to that value.
  player.addAction(
      "slider",
      StepShape().required("target", MemberKind::path()).required("value", MemberKind::number()),
      [](const StepMembers& step, platform::TourPlayer& p) {
        const std::string path = step.text("target");
        platform::SceneObject* o = p.findObject(path);
        if (o == nullptr) return Status::fail("there is no control '" + path + "'");
        auto* slider = o->getComponent<platform::Slider>();
        if (slider == nullptr) return Status::fail("'" + path + "' has no slider");
        // A slider that is hidden or not interactable is refused, so a tour cannot do what a pupil
        // could not. The value is then set on the component itself and no touch is scripted.
        if (!o->activeInHierarchy() || !slider->interactable)
          return Status::fail("the slider '" + path + "' cannot be moved");
        slider->setValue(step.number("value"));
        return Status::ok();
      });
  // {"do": "device", "type": "Handheld"|"Desktop"|"Console"|"Unknown"}: the device type the
  // platform reports from now on (a run starts as a desktop).
  const auto& deviceTypes = platform::EnumNames<platform::DeviceType>::names;
  player.addAction("device", StepShape().required("type", MemberKind::choice(deviceTypes)),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     const auto& names = platform::EnumNames<platform::DeviceType>::names;
                     const std::string type = step.text("type");
                     for (std::size_t i = 0; i < names.size(); ++i) {
                       if (names[i] != type) continue;
                       // The position in the table of names is used as the enum value, so the
                       // names must follow the enumerators in order, starting at 0 and without
                       // gaps.
                       p.engine().application().setDeviceType(static_cast<platform::DeviceType>(i));
                       return Status::ok();
                     }
                     return Status::fail("\"type\" is Handheld, Desktop, Console or Unknown");
                   });
  // {"do": "pause", "paused": true}; {"do": "quit"}
  player.addAction("pause", StepShape().optional("paused", MemberKind::flag()),
                   [](const StepMembers& step, platform::TourPlayer& p) {
                     // "paused" may be left out and then means true; resuming takes an explicit
                     // false.
                     p.engine().application().setPaused(step.flag("paused", true));
                     return Status::ok();
                   });
  player.addAction("quit", StepShape(), [](const StepMembers&, platform::TourPlayer& p) {
    p.engine().application().quit();
    return Status::ok();
  });
}

}  // namespace kitab
