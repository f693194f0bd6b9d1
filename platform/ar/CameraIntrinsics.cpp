/*
 * Builds the pinhole values of a camera from a field of view, from another image size or from a
 * JSON calibration. Both reading functions parse under the same size limit and pass the document
 * to readCalibrationDocument, which checks every member before anything reaches the caller.
 * Problems are gathered in DataFaults, with the JSON path of the member concerned.
 */
#include "platform/ar/CameraIntrinsics.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "platform/data/DataFaults.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

namespace {

constexpr double kDefaultFovDegrees = 60.0;
constexpr int kMaxCalibrationSide = 16384;
// A calibration is six numbers; anything much larger is not one.
constexpr std::size_t kMaxCalibrationBytes = 64 * 1024;

// `out` is written only on success. Both ends of the range are accepted, so 1 and 16384 pass while
// 0 and 16385 are faults.
bool readCalibrationSide(const nlohmann::json& doc, const char* name, int& out,
                         DataFaults& faults) {
  const std::string at = jsonPath("", name);
  const nlohmann::json* v = jsonMember(doc, name);
  if (v == nullptr) {
    faults.add(at, "is missing: the calibration's image size, in pixels");
    return false;
  }
  int side = 0;
  if (intFromJson(*v, side) != NumberRead::Ok || side < 1 || side > kMaxCalibrationSide) {
    faults.add(at, "expects a whole number of pixels from 1 to " +
                       std::to_string(kMaxCalibrationSide) + ", not " + describeJson(*v));
    return false;
  }
  out = side;
  return true;
}

bool readCalibrationNumber(const nlohmann::json& doc, const char* name, bool positive, double& out,
                           DataFaults& faults) {
  const std::string at = jsonPath("", name);
  const nlohmann::json* v = jsonMember(doc, name);
  if (v == nullptr) {
    faults.add(at, "is missing");
    return false;
  }
  if (!v->is_number()) {
    faults.add(at, "expects a number of pixels, not " + describeJson(*v));
    return false;
  }
  const double d = v->get<double>();
  // `positive` is set for focal lengths only. A principal point may be zero, negative or outside
  // the image, as long as it is finite.
  if (!std::isfinite(d) || (positive && !(d > 0.0))) {
    faults.add(at, positive ? "a focal length is a positive number of pixels"
                            : "expects a finite number of pixels");
    return false;
  }
  out = d;
  return true;
}

bool readCalibrationDocument(const nlohmann::json& doc, CameraIntrinsics& out, DataFaults& faults) {
  if (!doc.is_object()) {
    faults.add("", "a calibration is an object of width, height, fx, fy, cx and cy, not " +
                       describeJson(doc));
    return false;
  }
  // Unknown members only produce warnings, so they do not make the calibration fail.
  for (const auto& [key, unused] : doc.items()) {
    (void)unused;
    if (key != "width" && key != "height" && key != "fx" && key != "fy" && key != "cx" &&
        key != "cy") {
      faults.warn(jsonPath("", key), "is not a member of a calibration and is not read");
    }
  }
  CameraIntrinsics c;
  bool ok = readCalibrationSide(doc, "width", c.width, faults);
  // The reader stands to the left of `&& ok` so that it runs even after an earlier failure; the
  // other way round, only the first bad member would be reported.
  ok = readCalibrationSide(doc, "height", c.height, faults) && ok;
  ok = readCalibrationNumber(doc, "fx", true, c.fx, faults) && ok;
  ok = readCalibrationNumber(doc, "fy", true, c.fy, faults) && ok;
  ok = readCalibrationNumber(doc, "cx", false, c.cx, faults) && ok;
  ok = readCalibrationNumber(doc, "cy", false, c.cy, faults) && ok;
  // The values are collected in a local and copied only when all six are good, so a failure leaves
  // the caller's old calibration whole.
  if (ok) out = c;
  return ok;
}

}  // namespace

CameraIntrinsics CameraIntrinsics::fromFieldOfView(int width, int height,
                                                   double horizontalFovDegrees) {
  double fov = horizontalFovDegrees;
  if (!std::isfinite(fov) || fov <= 0.0 || fov >= 180.0) fov = kDefaultFovDegrees;
  CameraIntrinsics c;
  c.width = width;
  c.height = height;
  // Half the width divided by the tangent of half the angle: 640 pixels at 60 degrees give 320 /
  // tan(30°), about 554.3. The same value serves for fy because pixels are taken as square.
  c.fx = 0.5 * width / std::tan(0.5 * fov * std::numbers::pi / 180.0);
  c.fy = c.fx;
  c.cx = 0.5 * width;
  c.cy = 0.5 * height;
  return c;
}

CameraIntrinsics CameraIntrinsics::scaledTo(int newWidth, int newHeight) const {
  if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0) return *this;
  // Each axis has its own factor, so a change of aspect ratio stretches the values instead of
  // cropping. Going from 640x480 to 320x240 halves everything: fx 600 becomes 300 and cx 320
  // becomes 160.
  const double sx = static_cast<double>(newWidth) / width;
  const double sy = static_cast<double>(newHeight) / height;
  CameraIntrinsics c;
  c.width = newWidth;
  c.height = newHeight;
  c.fx = fx * sx;
  c.fy = fy * sy;
  c.cx = cx * sx;
  c.cy = cy * sy;
  return c;
}

// Text that does not parse, or exceeds the limit, returns false before `out` is touched.
bool readCalibrationText(std::string_view text, CameraIntrinsics& out, DataFaults& faults) {
  nlohmann::json doc;
  JsonLimits limits;
  limits.maxBytes = kMaxCalibrationBytes;
  if (!parseJsonText(text, doc, faults, limits)) return false;
  return readCalibrationDocument(doc, out, faults);
}

bool readCalibration(const std::filesystem::path& file, CameraIntrinsics& out, DataFaults& faults) {
  nlohmann::json doc;
  JsonLimits limits;
  limits.maxBytes = kMaxCalibrationBytes;
  if (!readJsonFile(file, doc, faults, limits)) return false;
  return readCalibrationDocument(doc, out, faults);
}

}  // namespace platform
