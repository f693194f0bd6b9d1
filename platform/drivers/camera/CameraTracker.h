// CameraTracker: the tracker source that recognises printed pages in camera frames. It reads a
// FrameSource, hands each frame to a PageRecogniser and turns what stays in view into found and
// lost events: a found when a page comes into view and again, with the newer pose and corners,
// each frame it is seen; a lost after `lostAfterFrames` frames in a row without it. Only the
// targets of the object tracker's active data sets are reported, or every target while no data
// set is active. The events of another source (the Tracker's scripted one, for tours) are passed
// on first each frame.
//
// Threaded: a worker thread of its own reads and recognises frames as fast as they come (a file
// or folder at its frame rate); poll() takes the newest result without a lock and never waits,
// and results it had no time for are dropped. Lockstep: each poll() reads and recognises one
// frame itself, so a headless run gives the same events every time. Owned by whoever made it
// (the host, as its camera feed); poll() and the accessors on the main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ar/TrackerSource.h"
#include "platform/drivers/camera/FrameSource.h"
#include "platform/drivers/camera/NewestSlot.h"
#include "platform/drivers/camera/PageViews.h"

namespace platform {

struct CameraTrackerOptions {
  enum class Mode { Threaded, Lockstep };
  Mode mode = Mode::Lockstep;
  int lostAfterFrames = 3;
  // The camera's intrinsics, scaled to the frames' size; none: 60 degrees across, centred.
  std::optional<CameraIntrinsics> camera;
  // Polled first each frame, its events passed on ahead of the camera's; owned by the caller.
  TrackerSource* alongside = nullptr;
  // Told once, on the main thread, when the frames have ended.
  std::function<void(const std::string&)> notice;
  // Each frame's colour picture is kept for image(), converted where the frame is read (the
  // worker, when threaded); off, nothing is paid for it.
  bool showImage = false;
};

class CameraTracker final : public TrackerSource {
 public:
  CameraTracker(std::unique_ptr<FrameSource> frames, std::unique_ptr<PageRecogniser> recogniser,
                std::vector<PageSize> sizes, CameraTrackerOptions options);
  ~CameraTracker() override;
  CameraTracker(const CameraTracker&) = delete;
  CameraTracker& operator=(const CameraTracker&) = delete;

  void poll(double time, const ObjectTracker& tracker, std::vector<TrackingEvent>& out) override;

  // Whether poll() has seen the frames end.
  bool ended() const { return endHeard_; }
  // Frames recognised so far, and (threaded) results replaced before poll() took them.
  std::uint64_t framesRecognised() const { return recognised_.load(std::memory_order_relaxed); }
  std::uint64_t resultsDropped() const { return dropped_.load(std::memory_order_relaxed); }
  // What the frames come from.
  const std::string& description() const { return description_; }

  // With showImage: the picture of the frame whose result the last poll took (threaded) or
  // recognised (lockstep), the last one still after the frames end; null before the first,
  // and always without showImage. Valid until the next poll.
  const CameraImage* image() const override { return shown_; }

 private:
  struct Result {
    bool ended = false;
    std::vector<PageView> pages;
    CameraImage image;
    bool imageNew = false;  // `image` is this result's frame, not an older one's
  };
  // Reads and recognises one frame into `out`; on the worker thread, or in poll() in lockstep.
  void step(Result& out);
  void work();
  void report(const Result& result, const ObjectTracker& tracker, std::vector<TrackingEvent>& out);
  void takeImage(Result& out, int width, int height);
  void keepImage(Result& taken);
  void releaseButtonsOf(const std::string& target, std::vector<TrackingEvent>& out);

  std::unique_ptr<FrameSource> frames_;
  std::unique_ptr<PageRecogniser> recogniser_;
  PageViews views_;
  CameraTrackerOptions options_;
  std::string description_;
  bool sourceEnded_ = false;  // the reading side's
  std::uint64_t frameCount_ = 0;
  CameraIntrinsics imageCamera_;  // the reading side's, for frames of its size
  bool haveImageCamera_ = false;

  NewestSlot<Result> slot_;
  Result inline_;  // lockstep's result
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> recognised_{0};
  std::atomic<std::uint64_t> dropped_{0};
  std::thread worker_;

  // The main thread's: the names it reported in view, and whether it heard the end.
  std::vector<std::string> reported_;
  // Buttons reported pressed: their target's name and their own.
  std::vector<std::pair<std::string, std::string>> pressed_;
  std::vector<std::string> allowed_;  // reused by report()
  bool endHeard_ = false;
  const CameraImage* shown_ = nullptr;
};

}  // namespace platform
