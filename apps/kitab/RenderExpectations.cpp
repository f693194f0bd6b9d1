/*
 * Holds a "drawn" tour step against what the recording render device kept of the last frame.
 * drawnShape declares the members a step may carry; expectDrawn reads them from the parsed step,
 * picks the frame of the overlay or of one camera, and passes it through the checks in a fixed
 * order: texts, quads, command lists, counts, line colour. The helpers return an ok Status when
 * the frame agrees, and the first failed one is handed straight back, so a step with several
 * mismatches reports only one. Nothing here changes the scene or the recording.
 */
#include "apps/kitab/RenderExpectations.h"

#include <nlohmann/json.hpp>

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

using platform::MemberKind;
using platform::Status;
using platform::StepMembers;
using platform::StepShape;

namespace {

// Reads exactly n floats from v, so the caller must have that many. Four values come out as "[1,
// 0.5, 0, 1]".
std::string shown(const float* v, std::size_t n) {
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < n; ++i) out << (i > 0 ? ", " : "") << v[i];
  out << ']';
  return out.str();
}

Status compareVector(const StepMembers& e, const char* key, const float* actual, std::size_t n,
                     float tolerance, const std::string& what) {
  if (!e.has(key)) return Status::ok();
  const std::vector<float> wanted = e.numbers(key);
  for (std::size_t i = 0; i < n && i < wanted.size(); ++i) {
    if (std::fabs(actual[i] - wanted[i]) > tolerance) {
      return Status::fail("expected the " + std::string(key) + " of " + what + " to be " +
                          shown(wanted.data(), n) + ", but it is " + shown(actual, n));
    }
  }
  return Status::ok();
}

// An absent key passes, so callers need not test for it first. The key doubles as the noun of the
// message, as in "to have 3 quads, but it has 2"; a renamed member changes the wording too.
Status compareCount(const StepMembers& e, const char* key, long long actual,
                    const std::string& what) {
  if (!e.has(key)) return Status::ok();
  const long long wanted = e.whole(key);
  if (wanted == actual) return Status::ok();
  return Status::fail("expected " + what + " to have " + std::to_string(wanted) + " " + key +
                      ", but it has " + std::to_string(actual));
}

// get<std::string>() throws on a JSON value that is not a string, so this is for keys that
// drawnShape declares as lists of text or of paths.
std::vector<std::string> names(const StepMembers& e, const char* key) {
  std::vector<std::string> out;
  for (const nlohmann::json& n : e.raw(key)) out.push_back(n.get<std::string>());
  return out;
}

// Quotes each run and joins them with commas, for a failure message. An empty run still shows as a
// pair of quotes, so a bare none means that the frame had no glyph runs at all.
std::string textsOf(const platform::RecordedCameraFrame& frame) {
  std::string drawn;
  for (const platform::DrawGlyphRunCommand& run : frame.glyphRuns()) {
    drawn += (drawn.empty() ? "\"" : ", \"") + run.text + "\"";
  }
  return drawn.empty() ? "none" : drawn;
}

// Wanted texts are looked for before forbidden ones, so a step that fails on both reports the
// missing text. Only that message lists what was drawn, since there the reader needs to see what
// came instead.
Status checkTexts(const StepMembers& e, const platform::RecordedCameraFrame& frame,
                  const std::string& what) {
  for (const std::string& text : names(e, "texts")) {
    if (frame.glyphRunOf(text) == nullptr) {
      return Status::fail("expected " + what + " to draw the text \"" + text +
                          "\"; it drew: " + textsOf(frame));
    }
  }
  for (const std::string& text : names(e, "notTexts")) {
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
  // The corners are asked for when the step runs, while the quad was recorded with the last frame.
  const auto world = rect.worldCorners();
  const platform::Mat4 fromWorld = platform::inverse(quad.place.canvasToWorld);
  for (std::size_t i = 0; i < world.size(); ++i) {
    const platform::Vec3 p = overlay ? world[i] : platform::multiplyPoint3x4(fromWorld, world[i]);
    // Corners are paired by index, so a quad with the same corners in another order does not
    // match. Depth is dropped before measuring, and the slack of 0.01 is in the quad's own canvas
    // units: a corner 0.005 away passes, one 0.02 away does not.
    if (glm::length(platform::Vec2(p) - quad.place.corners[i]) > 0.01f) return false;
  }
  return true;
}

Status checkQuads(const StepMembers& e, platform::TourPlayer& player,
                  const platform::RecordedCameraFrame& frame, const std::string& what) {
  if (Status s = compareCount(e, "quads", static_cast<long long>(frame.quads.size()), what); !s) {
    return s;
  }
  if (Status s =
          compareCount(e, "glyphRuns", static_cast<long long>(frame.glyphRuns().size()), what);
      !s) {
    return s;
  }
  // A lower bound, independent of the exact "quads" above: with 5 quads drawn, a minimum of 5
  // passes and 6 fails.
  if (e.has("minQuads")) {
    const long long wanted = e.whole("minQuads");
    if (static_cast<long long>(frame.quads.size()) < wanted) {
      return Status::fail("expected " + what + " to have at least " + std::to_string(wanted) +
                          " quads, but it has " + std::to_string(frame.quads.size()));
    }
  }
  for (const std::string& path : names(e, "quadsOn")) {
    platform::SceneObject* o = player.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const auto* rect = o->getComponent<platform::RectTransform>();
    if (rect == nullptr) return Status::fail("'" + path + "' has no RectTransform");
    // One matching quad is enough, whatever else is drawn over or under the element.
    const bool found = std::any_of(
        frame.quads.begin(), frame.quads.end(),
        [&](const platform::DrawQuadCommand& q) { return covers(q, *rect, frame.overlay); });
    if (!found) return Status::fail("expected " + what + " to draw a quad on '" + path + "'");
  }
  return Status::ok();
}

}  // namespace

// list and draws are tied in both directions, as are line and color, since neither half says
// anything alone. tolerance is tied to line in one direction only: a line may go without it, and
// expectDrawn then uses 1e-3.
StepShape drawnShape() {
  const MemberKind strings =
      MemberKind::listOf(MemberKind::text()).describedAs("a list of strings");
  // The four numbers of color match the four floats that expectDrawn hands to compareVector;
  // change both together.
  return StepShape()
      .required("drawn", MemberKind::path().describedAs("a camera's object path or \"overlay\""))
      .optional("lists", strings)
      .optional("instances", MemberKind::count())
      .optional("instancedDraws", MemberKind::count())
      .optional("lines", MemberKind::count())
      .optional("list", MemberKind::text().describedAs("the name of a command list"))
      .optional("draws", MemberKind::count())
      .optional("line", MemberKind::count().describedAs("the index of a line"))
      .optional("color", MemberKind::numbers(4).describedAs("[r, g, b, a]"))
      .optional("tolerance", MemberKind::number())
      .optional("texts", strings)
      .optional("notTexts", strings)
      .optional("quads", MemberKind::count())
      .optional("minQuads", MemberKind::count())
      .optional("glyphRuns", MemberKind::count())
      .optional("quadsOn",
                MemberKind::listOf(MemberKind::path()).describedAs("a list of object paths"))
      .together("list", "draws")
      .together("draws", "list")
      .together("line", "color")
      .together("color", "line")
      .together("tolerance", "line");
}

Status expectDrawn(const StepMembers& e, platform::TourPlayer& player) {
  const std::string path = e.text("drawn");
  auto* render = player.engine().service<platform::RenderSystem>();
  // A run without a render system fails the step instead of passing it unchecked.
  if (render == nullptr) return Status::fail("the run does not draw");
  const platform::RecordedCameraFrame* frame = nullptr;
  // The word is tested before any lookup, so an object whose path is exactly "overlay" cannot be
  // named here.
  if (path == "overlay") {
    frame = render->recorder().overlay();
    if (frame == nullptr) return Status::fail("no screen-overlay canvas showed last frame");
  } else {
    platform::SceneObject* o = player.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    auto* camera = o->getComponent<platform::Camera>();
    if (camera == nullptr) return Status::fail("'" + path + "' has no camera");
    frame = render->recorder().frameOf(*camera);
    // No recorded frame is a failure even for a step that expects zero of something, so "quads": 0
    // cannot pass merely because the camera did not draw.
    if (frame == nullptr) {
      return Status::fail("the camera of '" + path + "' drew nothing last frame");
    }
  }
  const std::string what = "the last frame of '" + path + "'";
  if (Status s = checkTexts(e, *frame, what); !s) return s;
  if (Status s = checkQuads(e, player, *frame, what); !s) return s;

  if (e.has("lists")) {
    // Whole vectors are compared, so order, number and repeats all count: A, B does not match B,
    // A. An empty list in the step demands that no command list ran.
    if (names(e, "lists") != frame->commandLists) {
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
  // Counts only the draws that came from the named list; the name is added to the message so that
  // the count is not read as the whole frame's.
  if (e.has("list")) {
    const std::string list = e.text("list");
    const auto draws = frame->drawsFrom(list);
    if (Status s = compareCount(e, "draws", static_cast<long long>(draws.size()),
                                what + " from [" + list + "]");
        !s) {
      return s;
    }
  }
  if (e.has("line")) {
    const std::size_t index = static_cast<std::size_t>(e.whole("line"));
    // The index counts from 0: with 2 lines, 0 and 1 are accepted and 2 fails. The test must come
    // before the element is read below.
    if (index >= frame->lines.size()) {
      return Status::fail(what + " has " + std::to_string(frame->lines.size()) + " lines");
    }
    const platform::Color c = frame->lines[index].to.color;
    const float actual[4] = {c.r, c.g, c.b, c.a};
    // This returns directly, so a check added after this block would be skipped for every step
    // that names a line.
    return compareVector(e, "color", actual, 4, e.number("tolerance", 1e-3f),
                         "line " + std::to_string(index) + " of " + what);
  }
  return Status::ok();
}

}  // namespace kitab
