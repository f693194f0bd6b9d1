#include "apps/kitab/RenderExpectations.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/TourPlayer.h"
#include "platform/ui/RectTransform.h"

namespace kitab {

using nlohmann::json;
using platform::Status;

namespace {

bool numbers(const json& j, std::size_t n, std::vector<float>& out) {
  if (!j.is_array() || j.size() != n) return false;
  out.clear();
  for (const json& v : j) {
    if (!v.is_number()) return false;
    out.push_back(v.get<float>());
  }
  return true;
}

std::string shown(const float* v, std::size_t n) {
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < n; ++i) out << (i > 0 ? ", " : "") << v[i];
  out << ']';
  return out.str();
}

Status compareVector(const json& e, const char* key, const float* actual, std::size_t n,
                     float tolerance, const std::string& what) {
  if (!e.contains(key)) return Status::ok();
  std::vector<float> wanted;
  if (!numbers(e[key], n, wanted)) {
    return Status::fail(std::string("\"") + key + "\" expects " + std::to_string(n) + " numbers");
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(actual[i] - wanted[i]) > tolerance) {
      return Status::fail("expected the " + std::string(key) + " of " + what + " to be " +
                          shown(wanted.data(), n) + ", but it is " + shown(actual, n));
    }
  }
  return Status::ok();
}

Status compareCount(const json& e, const char* key, long long actual, const std::string& what) {
  if (!e.contains(key)) return Status::ok();
  if (!e[key].is_number_integer())
    return Status::fail(std::string("\"") + key + "\" expects a count");
  const long long wanted = e[key].get<long long>();
  if (wanted == actual) return Status::ok();
  return Status::fail("expected " + what + " to have " + std::to_string(wanted) + " " + key +
                      ", but it has " + std::to_string(actual));
}

Status names(const json& e, const char* key, std::vector<std::string>& out) {
  out.clear();
  if (!e.contains(key)) return Status::ok();
  const Status wrong = Status::fail(std::string("\"") + key + "\" expects a list of strings");
  if (!e[key].is_array()) return wrong;
  for (const json& n : e[key]) {
    if (!n.is_string()) return wrong;
    out.push_back(n.get<std::string>());
  }
  return Status::ok();
}

std::string textsOf(const platform::RecordedCameraFrame& frame) {
  std::string drawn;
  for (const platform::DrawGlyphRunCommand& run : frame.glyphRuns()) {
    drawn += (drawn.empty() ? "\"" : ", \"") + run.text + "\"";
  }
  return drawn.empty() ? "none" : drawn;
}

Status checkTexts(const json& e, const platform::RecordedCameraFrame& frame,
                  const std::string& what) {
  std::vector<std::string> wanted;
  if (Status s = names(e, "texts", wanted); !s) return s;
  for (const std::string& text : wanted) {
    if (frame.glyphRunOf(text) == nullptr) {
      return Status::fail("expected " + what + " to draw the text \"" + text +
                          "\"; it drew: " + textsOf(frame));
    }
  }
  if (Status s = names(e, "notTexts", wanted); !s) return s;
  for (const std::string& text : wanted) {
    if (frame.glyphRunOf(text) != nullptr) {
      return Status::fail("expected " + what + " not to draw the text \"" + text + "\"");
    }
  }
  return Status::ok();
}

// Whether a quad lies on the element's rectangle: the same corners in canvas space, which on
// the overlay are the rectangle's world corners.
bool covers(const platform::DrawQuadCommand& quad, const platform::RectTransform& rect,
            bool overlay) {
  const auto world = rect.worldCorners();
  const platform::Mat4 fromWorld = platform::inverse(quad.place.canvasToWorld);
  for (std::size_t i = 0; i < world.size(); ++i) {
    const platform::Vec3 p = overlay ? world[i] : platform::multiplyPoint3x4(fromWorld, world[i]);
    if (glm::length(platform::Vec2(p) - quad.place.corners[i]) > 0.01f) return false;
  }
  return true;
}

Status checkQuads(const json& e, platform::TourPlayer& player,
                  const platform::RecordedCameraFrame& frame, const std::string& what) {
  if (Status s = compareCount(e, "quads", static_cast<long long>(frame.quads.size()), what); !s) {
    return s;
  }
  if (Status s =
          compareCount(e, "glyphRuns", static_cast<long long>(frame.glyphRuns().size()), what);
      !s) {
    return s;
  }
  if (e.contains("minQuads")) {
    if (!e["minQuads"].is_number_integer()) return Status::fail("\"minQuads\" expects a count");
    const long long wanted = e["minQuads"].get<long long>();
    if (static_cast<long long>(frame.quads.size()) < wanted) {
      return Status::fail("expected " + what + " to have at least " + std::to_string(wanted) +
                          " quads, but it has " + std::to_string(frame.quads.size()));
    }
  }
  std::vector<std::string> paths;
  if (Status s = names(e, "quadsOn", paths); !s) return s;
  for (const std::string& path : paths) {
    platform::SceneObject* o = player.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const auto* rect = o->getComponent<platform::RectTransform>();
    if (rect == nullptr) return Status::fail("'" + path + "' has no RectTransform");
    const bool found = std::any_of(
        frame.quads.begin(), frame.quads.end(),
        [&](const platform::DrawQuadCommand& q) { return covers(q, *rect, frame.overlay); });
    if (!found) return Status::fail("expected " + what + " to draw a quad on '" + path + "'");
  }
  return Status::ok();
}

}  // namespace

Status expectDrawn(const json& e, platform::TourPlayer& player) {
  if (!e["drawn"].is_string()) {
    return Status::fail("\"drawn\" expects a camera's object path or \"overlay\"");
  }
  const std::string path = e["drawn"].get<std::string>();
  auto* render = player.engine().service<platform::RenderSystem>();
  if (render == nullptr) return Status::fail("the run does not draw");
  const platform::RecordedCameraFrame* frame = nullptr;
  if (path == "overlay") {
    frame = render->recorder().overlay();
    if (frame == nullptr) return Status::fail("no screen-overlay canvas showed last frame");
  } else {
    platform::SceneObject* o = player.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    auto* camera = o->getComponent<platform::Camera>();
    if (camera == nullptr) return Status::fail("'" + path + "' has no camera");
    frame = render->recorder().frameOf(*camera);
    if (frame == nullptr) {
      return Status::fail("the camera of '" + path + "' drew nothing last frame");
    }
  }
  const std::string what = "the last frame of '" + path + "'";
  if (Status s = checkTexts(e, *frame, what); !s) return s;
  if (Status s = checkQuads(e, player, *frame, what); !s) return s;

  if (e.contains("lists")) {
    if (!e["lists"].is_array()) return Status::fail("\"lists\" expects a list of names");
    std::vector<std::string> wanted;
    for (const json& n : e["lists"]) {
      if (!n.is_string()) return Status::fail("\"lists\" expects a list of names");
      wanted.push_back(n.get<std::string>());
    }
    if (wanted != frame->commandLists) {
      std::string ran;
      for (const std::string& n : frame->commandLists) ran += " [" + n + "]";
      return Status::fail("expected " + what +
                          " to run other command lists; it ran:" + (ran.empty() ? " none" : ran));
    }
  }
  if (Status s = compareCount(e, "instances", frame->instanceCount(), what); !s) return s;
  if (Status s = compareCount(e, "instancedDraws", frame->instancedDrawCount(), what); !s) return s;
  if (Status s = compareCount(e, "lines", static_cast<long long>(frame->lineCount()), what); !s) {
    return s;
  }
  if (e.contains("list")) {
    if (!e["list"].is_string() || !e.contains("draws")) {
      return Status::fail("\"list\" names a command list and comes with \"draws\"");
    }
    const std::string list = e["list"].get<std::string>();
    const auto draws = frame->drawsFrom(list);
    if (Status s = compareCount(e, "draws", static_cast<long long>(draws.size()),
                                what + " from [" + list + "]");
        !s) {
      return s;
    }
  }
  if (e.contains("line")) {
    if (!e["line"].is_number_unsigned() || !e.contains("color")) {
      return Status::fail("\"line\" is an index and comes with \"color\"");
    }
    const std::size_t index = e["line"].get<std::size_t>();
    if (index >= frame->lines.size()) {
      return Status::fail(what + " has " + std::to_string(frame->lines.size()) + " lines");
    }
    const platform::Color c = frame->lines[index].to.color;
    const float actual[4] = {c.r, c.g, c.b, c.a};
    return compareVector(e, "color", actual, 4, e.value("tolerance", 1e-3f),
                         "line " + std::to_string(index) + " of " + what);
  }
  return Status::ok();
}

}  // namespace kitab
