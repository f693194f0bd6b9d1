#include "platform/drivers/camera/CameraTracker.h"

#include <algorithm>
#include <chrono>

#include "platform/ar/DataSet.h"

namespace platform {

CameraTracker::CameraTracker(std::unique_ptr<FrameSource> frames,
                             std::unique_ptr<PageRecogniser> recogniser,
                             std::vector<PageSize> sizes, CameraTrackerOptions options)
    : frames_(std::move(frames)),
      recogniser_(std::move(recogniser)),
      views_(std::move(sizes), options.camera, options.lostAfterFrames),
      options_(std::move(options)) {
  description_ = frames_ ? frames_->describe() : std::string("no frames");
  if (!frames_ || !recogniser_) sourceEnded_ = true;
  if (options_.mode == CameraTrackerOptions::Mode::Threaded) {
    if (sourceEnded_) {
      // No worker to say so: the end is there for the first poll.
      slot_.back().ended = true;
      slot_.publish();
    } else {
      worker_ = std::thread([this] { work(); });
    }
  }
}

CameraTracker::~CameraTracker() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

void CameraTracker::step(Result& out) {
  out.pages.clear();
  out.ended = sourceEnded_;
  if (!sourceEnded_) {
    std::optional<GreyImage> frame = frames_->next();
    if (frame && !frame->empty()) {
      const FrameReport seen = recogniser_->process(*frame);
      views_.update(seen, frame->width, frame->height);
      ++frameCount_;
      recognised_.fetch_add(1, std::memory_order_relaxed);
    } else {
      sourceEnded_ = true;
      out.ended = true;
      // Nothing is seen once the frames have ended.
      views_.clear();
    }
  }
  out.pages = views_.inView();
}

void CameraTracker::work() {
  using Clock = std::chrono::steady_clock;
  const double fps = frames_->framesPerSecond();
  const Clock::time_point start = Clock::now();
  while (!stop_.load(std::memory_order_relaxed)) {
    Result& next = slot_.back();
    step(next);
    const bool last = next.ended;
    if (slot_.publish()) dropped_.fetch_add(1, std::memory_order_relaxed);
    if (last) return;
    if (fps > 0.0) {
      // A file or a folder is handed out at its frame rate, not as fast as it can be read.
      const auto due =
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(frameCount_) / fps));
      while (!stop_.load(std::memory_order_relaxed) && Clock::now() < due) {
        std::this_thread::sleep_for(
            std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(10)));
      }
    }
  }
}

void CameraTracker::poll(double time, const ObjectTracker& tracker,
                         std::vector<TrackingEvent>& out) {
  if (options_.alongside != nullptr) options_.alongside->poll(time, tracker, out);
  if (endHeard_) return;
  if (options_.mode == CameraTrackerOptions::Mode::Lockstep) {
    step(inline_);
    report(inline_, tracker, out);
    return;
  }
  if (const Result* newest = slot_.take()) report(*newest, tracker, out);
}

void CameraTracker::report(const Result& result, const ObjectTracker& tracker,
                           std::vector<TrackingEvent>& out) {
  allowed_.clear();
  const std::vector<Ref<DataSet>> active = tracker.activeDataSets();
  for (const Ref<DataSet>& set : active) {
    if (const DataSet* s = set.get()) {
      allowed_.insert(allowed_.end(), s->targetNames().begin(), s->targetNames().end());
    }
  }
  // Content that sets up no data sets still has its pages looked for.
  const bool anyActive = !active.empty();
  auto allowed = [&](const std::string& name) {
    return !anyActive || std::find(allowed_.begin(), allowed_.end(), name) != allowed_.end();
  };
  auto isIn = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };

  // Lost first, so that the events read as what the frame changed.
  for (auto it = reported_.begin(); it != reported_.end();) {
    const std::string& name = *it;
    const bool stays =
        allowed(name) && std::any_of(result.pages.begin(), result.pages.end(),
                                     [&name](const PageView& v) { return v.name == name; });
    if (stays) {
      ++it;
      continue;
    }
    out.emplace_back(TrackingEvent::Kind::Lost, name);
    it = reported_.erase(it);
  }
  for (const PageView& v : result.pages) {
    if (!allowed(v.name)) continue;
    const bool known = isIn(reported_, v.name);
    if (known && !v.seenNow) continue;  // missed this frame: the last pose stands
    std::optional<ImageCorners> corners;
    if (v.seenNow) corners = v.corners;
    out.emplace_back(TrackingEvent::Kind::Found, v.name, std::string(), v.pose, corners);
    if (!known) reported_.push_back(v.name);
  }
  if (result.ended && !endHeard_) {
    endHeard_ = true;
    if (options_.notice) options_.notice("camera: the frames of " + description_ + " have ended");
  }
}

}  // namespace platform
