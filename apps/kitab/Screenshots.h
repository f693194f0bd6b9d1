// Screenshots: the pictures one run takes (kitab run --screenshots DIR), written as PNG files
// into one folder, DIR/<tour>: for each screenshot step, <name>.png of the frame drawn right
// after the step; for a run that asks for it, end.png of the run's last frame. The gate in
// front of the GPU device is asked to draw each frame pictured. A picture that cannot be taken
// or written is a failure of the run. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/kitab/ScreenshotStep.h"

namespace platform {
class GatedOutput;
}

namespace kitab {

inline constexpr const char* kEndScreenshotName = "end";

class Screenshots final : public ScreenshotTaker {
 public:
  // `report` hears one line per picture written.
  Screenshots(std::filesystem::path folder, platform::GatedOutput& gate,
              std::function<void(const std::string&)> report);

  // Makes the folder; false with a message in failure() when it cannot be made.
  bool open();

  platform::Status request(const std::string& name, platform::TourPlayer& player) override;
  // Writes the pictures asked for, when the frame after the request has been drawn.
  void writePending();
  // When the run has ended: what is still asked for, and end.png when `endPicture`.
  void finish(bool endPicture);

  const std::filesystem::path& folder() const { return folder_; }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  struct Pending {
    std::string name;
    std::uint64_t drawnBefore = 0;  // the gate's frames drawn when it was asked for
  };
  // Writes the device's screen; `drawnBefore` is how many frames had been drawn when the
  // picture was asked for, so an older screen is never taken for the one asked for.
  bool write(const std::string& name, std::uint64_t drawnBefore);

  std::filesystem::path folder_;
  platform::GatedOutput& gate_;
  std::function<void(const std::string&)> report_;
  std::vector<Pending> pending_;
  std::string failure_;
};

}  // namespace kitab
