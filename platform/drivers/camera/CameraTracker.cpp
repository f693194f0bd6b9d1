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
  if (frames_) frames_->setKeepColour(options_.showImage);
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
  out.imageNew = false;
  if (!sourceEnded_) {
    std::optional<GreyImage> frame = frames_->next();
    if (frame && !frame->empty()) {
      const FrameReport seen = recogniser_->process(*frame);
      views_.update(seen, frame->width, frame->height);
      ++frameCount_;
      recognised_.fetch_add(1, std::memory_order_relaxed);
      if (options_.showImage) takeImage(out, frame->width, frame->height);
    } else {
      sourceEnded_ = true;
      out.ended = true;
      // Nothing is seen once the frames have ended.
      views_.clear();
    }
  }
  out.pages = views_.inView();
}

void CameraTracker::takeImage(Result& out, int width, int height) {
  CameraImage& image = out.image;
  if (!frames_->copyColour(image.rgba) ||
      image.rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return;
  }
  if (!haveImageCamera_ || imageCamera_.width != width || imageCamera_.height != height) {
    haveImageCamera_ = true;
    imageCamera_ = options_.camera ? options_.camera->scaledTo(width, height)
                                   : CameraIntrinsics::fromFieldOfView(width, height);
  }
  image.width = width;
  image.height = height;
  image.camera = imageCamera_;
  image.mirrored = frames_->mirrored();
  image.number = frameCount_;
  out.imageNew = true;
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
    if (inline_.imageNew) shown_ = &inline_.image;
    report(inline_, tracker, out);
    return;
  }
  if (Result* newest = slot_.take()) {
    keepImage(*newest);
    report(*newest, tracker, out);
  }
}

void CameraTracker::keepImage(Result& taken) {
  if (taken.imageNew) {
    shown_ = &taken.image;
  } else if (shown_ != nullptr && shown_ != &taken.image) {
    // Only the frames' end comes without a picture, and the worker has stopped by then: the
    // slot shown last is no longer written, and its picture moves to the one taken.
    taken.image = *shown_;
    shown_ = &taken.image;
  }
}

void CameraTracker::releaseButtonsOf(const std::string& target, std::vector<TrackingEvent>& out) {
  for (auto it = pressed_.begin(); it != pressed_.end();) {
    if (it->first != target) {
      ++it;
      continue;
    }
    out.emplace_back(TrackingEvent::Kind::Released, it->first, it->second);
    it = pressed_.erase(it);
  }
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
    // A page that goes leaves none of its buttons held down.
    releaseButtonsOf(name, out);
    out.emplace_back(TrackingEvent::Kind::Lost, name);
    it = reported_.erase(it);
  }
  for (const PageView& v : result.pages) {
    if (!allowed(v.name)) continue;
    const bool known = isIn(reported_, v.name);
    // Missed this frame: the last pose stands, and no found is sent for it.
    if (!known || v.seenNow) {
      std::optional<ImageCorners> corners;
      if (v.seenNow) corners = v.corners;
      out.emplace_back(TrackingEvent::Kind::Found, v.name, std::string(), v.pose, corners);
      if (!known) reported_.push_back(v.name);
    }
    // The buttons' states, not their changes, come in a result, so that one dropped unheard
    // loses no press.
    for (const ButtonPress& b : v.buttons) {
      auto it = std::find(pressed_.begin(), pressed_.end(), std::make_pair(v.name, b.name));
      const bool was = it != pressed_.end();
      if (b.pressed && !was) {
        out.emplace_back(TrackingEvent::Kind::Pressed, v.name, b.name);
        pressed_.emplace_back(v.name, b.name);
      } else if (!b.pressed && was) {
        out.emplace_back(TrackingEvent::Kind::Released, v.name, b.name);
        pressed_.erase(it);
      }
    }
  }
  if (result.ended && !endHeard_) {
    endHeard_ = true;
    if (options_.notice) options_.notice("camera: the frames of " + description_ + " have ended");
  }
}

}  // namespace platform
