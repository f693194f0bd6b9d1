#include "apps/kitab/RenderExpectations.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/TourPlayer.h"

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

}  // namespace

Status expectDrawn(const json& e, platform::TourPlayer& player) {
  if (!e["drawn"].is_string()) return Status::fail("\"drawn\" expects a camera's object path");
  const std::string path = e["drawn"].get<std::string>();
  platform::SceneObject* o = player.findObject(path);
  if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
  auto* camera = o->getComponent<platform::Camera>();
  if (camera == nullptr) return Status::fail("'" + path + "' has no camera");
  auto* render = player.engine().service<platform::RenderSystem>();
  if (render == nullptr) return Status::fail("the run does not draw");
  const platform::RecordedCameraFrame* frame = render->recorder().frameOf(*camera);
  if (frame == nullptr) return Status::fail("the camera of '" + path + "' drew nothing last frame");
  const std::string what = "the last frame of '" + path + "'";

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
