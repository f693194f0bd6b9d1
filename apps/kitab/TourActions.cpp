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

using nlohmann::json;
using platform::Status;
using platform::Vec2;

namespace {

constexpr int kTourFinger = 9;  // a finger no test scene uses for anything else

platform::Input* input(platform::TourPlayer& p) {
  return p.engine().service<platform::Input>();
}

Status readVec2(const json& step, const char* key, Vec2& out) {
  if (!step.contains(key) || !step[key].is_array() || step[key].size() != 2 ||
      !step[key][0].is_number() || !step[key][1].is_number()) {
    return Status::fail(std::string("\"") + key + "\" expects [x, y] in pixels");
  }
  out = Vec2(step[key][0].get<float>(), step[key][1].get<float>());
  return Status::ok();
}

// The middle of a control on the screen, in pixels.
Status controlCentre(platform::TourPlayer& p, const json& step, Vec2& out) {
  if (!step.contains("target") || !step["target"].is_string()) {
    return Status::fail("expects \"target\": the path of a control");
  }
  const std::string path = step["target"].get<std::string>();
  platform::SceneObject* o = p.findObject(path);
  if (o == nullptr) return Status::fail("there is no control '" + path + "'");
  if (!o->activeInHierarchy()) return Status::fail("the control '" + path + "' is inactive");
  const auto* rect = o->getComponent<platform::RectTransform>();
  if (rect == nullptr) return Status::fail("'" + path + "' has no rectangle to click");
  const auto corners = rect->worldCorners();
  out = Vec2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
  return Status::ok();
}

std::optional<platform::Key> keyNamed(const std::string& name) {
  using platform::Key;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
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

void addTourActions(platform::TourPlayer& player) {
  // {"do": "click", "target": "hub:Canvas/Play"}: a tap in the middle of the control.
  player.addAction("click", [](const json& step, platform::TourPlayer& p) {
    Vec2 at;
    if (Status s = controlCentre(p, step, at); !s) return s;
    input(p)->scripted().tap(kTourFinger, at);
    return Status::ok();
  });
  // {"do": "drag", "target": path, "by": [dx, dy], "frames": 10}
  player.addAction("drag", [](const json& step, platform::TourPlayer& p) {
    Vec2 from;
    Vec2 by;
    if (Status s = controlCentre(p, step, from); !s) return s;
    if (Status s = readVec2(step, "by", by); !s) return s;
    const int frames = step.value("frames", 10);
    if (frames < 1) return Status::fail("\"frames\" expects a count of at least 1");
    platform::ScriptedInput& scripted = input(p)->scripted();
    scripted.pressTouch(kTourFinger, from);
    for (int i = 1; i <= frames; ++i) {
      const Vec2 at = from + by * (static_cast<float>(i) / static_cast<float>(frames));
      p.later(static_cast<std::uint64_t>(i),
              [&scripted, at] { scripted.moveTouch(kTourFinger, at); });
    }
    p.later(static_cast<std::uint64_t>(frames + 1),
            [&scripted] { scripted.releaseTouch(kTourFinger); });
    return Status::ok();
  });
  // {"do": "touch", "phase": "press"|"move"|"release"|"cancel", "finger": 0, "position": [x, y]}
  player.addAction("touch", [](const json& step, platform::TourPlayer& p) {
    const std::string phase = step.value("phase", "");
    const int finger = step.value("finger", 0);
    platform::ScriptedInput& scripted = input(p)->scripted();
    Vec2 at;
    if (phase == "press" || phase == "move" || phase == "tap") {
      if (Status s = readVec2(step, "position", at); !s) return s;
    }
    if (phase == "press") {
      scripted.pressTouch(finger, at);
    } else if (phase == "move") {
      scripted.moveTouch(finger, at);
    } else if (phase == "tap") {
      scripted.tap(finger, at);
    } else if (phase == "release") {
      scripted.releaseTouch(finger);
    } else if (phase == "cancel") {
      scripted.cancelTouch(finger);
    } else {
      return Status::fail("\"phase\" is one of press, move, release, cancel, tap");
    }
    return Status::ok();
  });
  // {"do": "key", "key": "Space", "action": "press"|"release"|"tap"}
  player.addAction("key", [](const json& step, platform::TourPlayer& p) {
    const auto key = keyNamed(step.value("key", ""));
    if (!key)
      return Status::fail(
          "\"key\" is a letter, a digit, Up, Down, Left, Right, Space, Escape or Return");
    const std::string action = step.value("action", "tap");
    platform::ScriptedInput& scripted = input(p)->scripted();
    if (action == "press" || action == "tap") scripted.pressKey(*key);
    if (action == "release" || action == "tap") scripted.releaseKey(*key);
    if (action != "press" && action != "release" && action != "tap") {
      return Status::fail("\"action\" is press, release or tap");
    }
    return Status::ok();
  });
  // {"do": "mouse", "action": "press"|"release"|"move", "button": 0, "position": [x, y]}
  player.addAction("mouse", [](const json& step, platform::TourPlayer& p) {
    const std::string action = step.value("action", "");
    platform::ScriptedInput& scripted = input(p)->scripted();
    if (step.contains("position")) {
      Vec2 at;
      if (Status s = readVec2(step, "position", at); !s) return s;
      scripted.moveMouse(at);
    }
    const int button = step.value("button", 0);
    if (action == "press") {
      scripted.pressMouse(button);
    } else if (action == "release") {
      scripted.releaseMouse(button);
    } else if (action != "move") {
      return Status::fail("\"action\" is press, release or move");
    }
    return Status::ok();
  });
  // {"do": "accelerometer", "value": [x, y, z]} in g, device axes.
  player.addAction("accelerometer", [](const json& step, platform::TourPlayer& p) {
    const json& v = step.contains("value") ? step["value"] : json();
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      return Status::fail("\"value\" expects [x, y, z] in g");
    }
    input(p)->scripted().setAcceleration({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    return Status::ok();
  });
  // {"do": "pushToken", "token": "..."} and
  // {"do": "pushMessage", "sender": "...", "data": {"key": "value"}}
  player.addAction("pushToken", [](const json& step, platform::TourPlayer& p) {
    if (!step.contains("token") || !step["token"].is_string())
      return Status::fail("\"token\" expects a string");
    p.engine().service<platform::PushMessaging>()->deliverToken(step["token"].get<std::string>());
    return Status::ok();
  });
  player.addAction("pushMessage", [](const json& step, platform::TourPlayer& p) {
    platform::PushMessage message;
    if (step.contains("sender")) {
      if (!step["sender"].is_string()) return Status::fail("\"sender\" expects a string");
      message.sender = step["sender"].get<std::string>();
    }
    if (step.contains("data")) {
      if (!step["data"].is_object()) return Status::fail("\"data\" expects an object of strings");
      for (const auto& [key, value] : step["data"].items()) {
        if (!value.is_string()) return Status::fail("\"data\" expects an object of strings");
        message.data[key] = value.get<std::string>();
      }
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
  player.addAction("found", [tracker](const json& step, platform::TourPlayer& p) {
    if (!step.contains("target") || !step["target"].is_string())
      return Status::fail("\"target\" expects an image target's name");
    std::optional<platform::TargetPose> pose;
    if (step.contains("pose")) {
      if (Status s = readTargetPose(step["pose"], pose.emplace()); !s) return s;
    }
    std::optional<platform::ImageCorners> corners;
    if (step.contains("corners")) {
      if (Status s = readImageCorners(step["corners"], corners.emplace()); !s) return s;
    }
    tracker(p).find(step["target"].get<std::string>(), pose, corners);
    return Status::ok();
  });
  player.addAction("lost", [tracker](const json& step, platform::TourPlayer& p) {
    if (!step.contains("target") || !step["target"].is_string())
      return Status::fail("\"target\" expects an image target's name");
    tracker(p).lose(step["target"].get<std::string>());
    return Status::ok();
  });
  player.addAction("pressButton", [tracker](const json& step, platform::TourPlayer& p) {
    if (!step.contains("button") || !step["button"].is_string())
      return Status::fail("\"button\" expects a virtual button's name");
    tracker(p).press(step["button"].get<std::string>(), step.value("target", ""));
    return Status::ok();
  });
  player.addAction("releaseButton", [tracker](const json& step, platform::TourPlayer& p) {
    if (!step.contains("button") || !step["button"].is_string())
      return Status::fail("\"button\" expects a virtual button's name");
    tracker(p).release(step["button"].get<std::string>(), step.value("target", ""));
    return Status::ok();
  });
  // {"do": "loadScene", "scene": "showcase", "mode": "additive"|"single"}
  player.addAction("loadScene", [](const json& step, platform::TourPlayer& p) {
    if (!step.contains("scene") || !step["scene"].is_string())
      return Status::fail("\"scene\" expects a scene name");
    const std::string mode = step.value("mode", "single");
    if (mode != "single" && mode != "additive")
      return Status::fail("\"mode\" is single or additive");
    p.engine().scenes().loadScene(
        std::string_view(step["scene"].get<std::string>()),
        mode == "single" ? platform::LoadSceneMode::Single : platform::LoadSceneMode::Additive);
    return Status::ok();
  });
  // {"do": "slider", "target": path, "value": 0.5}: the pupil sets the slider to that value.
  player.addAction("slider", [](const json& step, platform::TourPlayer& p) {
    if (!step.contains("target") || !step["target"].is_string())
      return Status::fail("expects \"target\": the path of a slider");
    if (!step.contains("value") || !step["value"].is_number())
      return Status::fail("\"value\" expects a number");
    const std::string path = step["target"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("there is no control '" + path + "'");
    auto* slider = o->getComponent<platform::Slider>();
    if (slider == nullptr) return Status::fail("'" + path + "' has no slider");
    if (!o->activeInHierarchy() || !slider->interactable)
      return Status::fail("the slider '" + path + "' cannot be moved");
    slider->setValue(step["value"].get<float>());
    return Status::ok();
  });
  // {"do": "device", "type": "Handheld"|"Desktop"|"Console"|"Unknown"}: the device type the
  // platform reports from now on (a run starts as a desktop).
  player.addAction("device", [](const json& step, platform::TourPlayer& p) {
    const std::string type = step.value("type", "");
    const auto& names = platform::EnumNames<platform::DeviceType>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != type) continue;
      p.engine().application().setDeviceType(static_cast<platform::DeviceType>(i));
      return Status::ok();
    }
    return Status::fail("\"type\" is Handheld, Desktop, Console or Unknown");
  });
  // {"do": "pause", "paused": true}; {"do": "quit"}
  player.addAction("pause", [](const json& step, platform::TourPlayer& p) {
    p.engine().application().setPaused(step.value("paused", true));
    return Status::ok();
  });
  player.addAction("quit", [](const json&, platform::TourPlayer& p) {
    p.engine().application().quit();
    return Status::ok();
  });
}

}  // namespace kitab
