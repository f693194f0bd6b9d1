/*
 * Takes pictures in two stages, because a step runs before the frame it wants is drawn. request
 * asks the gate for a frame and queues the name; writePending, scheduled through the player or
 * called by finish, reads the screen back and writes the PNG. The first failure is kept in
 * failure_ and stops all later pictures.
 */
#include "apps/kitab/Screenshots.h"

#include <system_error>
#include <utility>

#include "platform/assets/PngWriter.h"
#include "platform/host/GatedOutput.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

Screenshots::Screenshots(std::filesystem::path folder, platform::GatedOutput& gate,
                         std::function<void(const std::string&)> report)
    : folder_(std::move(folder)), gate_(gate), report_(std::move(report)) {}

bool Screenshots::open() {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec || !std::filesystem::is_directory(folder_, ec)) {
    failure_ = "screenshots: cannot make the folder " + folder_.string() +
               (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

platform::Status Screenshots::request(const std::string& name, platform::TourPlayer& player) {
  if (failed()) return platform::Status::fail(failure_);
  gate_.drawNextFrame();
  // The count marks what is too old: asked for at 7 drawn frames, the picture needs at least 8
  // when it is written.
  pending_.push_back({name, gate_.framesDrawn()});
  // Before the frame after the next one, that is once the next frame has been drawn; the tour
  // does not end while it waits.
  player.later(1, [this] { writePending(); });
  return platform::Status::ok();
}

void Screenshots::writePending() {
  if (pending_.empty()) return;
  std::vector<Pending> asked = std::move(pending_);
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  pending_.clear();
  for (const Pending& p : asked) {
    if (!write(p.name, p.drawnBefore)) return;
  }
}

void Screenshots::finish(bool endPicture) {
  writePending();
  // With 0 as the mark, any frame drawn during the run will do.
  if (endPicture && !failed()) write(kEndScreenshotName, 0);
}

bool Screenshots::write(const std::string& name, std::uint64_t drawnBefore) {
  if (failed()) return false;
  platform::ScreenPixels pixels;
  if (gate_.framesDrawn() <= drawnBefore || !gate_.readScreen(pixels)) {
    failure_ = "screenshot '" + name + "': no frame was drawn for it (the run ended first)";
    return false;
  }
  const std::filesystem::path file = folder_ / (name + ".png");
  if (platform::Status s = platform::writePng(file, pixels); !s) {
    failure_ = "screenshot '" + name + "': " + s.error();
    return false;
  }
  if (report_) {
    report_("screenshot " + file.string() + " (" + std::to_string(pixels.width) + "x" +
            std::to_string(pixels.height) + ")");
  }
  return true;
}

}  // namespace kitab
