// Virtual buttons pressed and released from their judgements frame by frame: the run of
// judgements each change needs, and the events the camera tracker sends for them, in order
// with its page's found and lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/DataSet.h"
#include "platform/drivers/camera/CameraTracker.h"
#include "platform/drivers/camera/PageViews.h"
#include "tests/platform/drivers/camera/CameraFixture.h"

namespace platform::test {
namespace {

// Any letter other than C or V, '?' among them, counts as Unknown.
ButtonState judgementOf(char c) {
  return c == 'C' ? ButtonState::Covered : c == 'V' ? ButtonState::Visible : ButtonState::Unknown;
}

TEST(ButtonPressTest, ThreeJudgementsInARowChangeAButtonAndUnknownBreaksNoRun) {
  // The two strings run in step, one mark per judgement. In "CCVCCC" the V breaks the first run,
  // so the press waits for the sixth judgement. In "C?C?C" the unknowns neither count nor break
  // the run, so it comes on the fifth. In "CCCVVCVV" the C wipes out two visible judgements and
  // the two after it are not enough for a release.
  struct Case {
    const char* judgements;  // C covered, V visible, ? unknown
    const char* heard;       // P pressed, R released, . nothing
  } cases[] = {
      {"CCC", "..P"},
      {"CC", ".."},
      {"CCVCCC", ".....P"},
      {"C?C?C", "....P"},
      {"CCCCCC", "..P..."},
      {"CCCVVV", "..P..R"},
      {"CCCVV?V", "..P...R"},
      {"CCCVVCVV", "..P....."},
      {"CCCVVCVVV", "..P.....R"},
      {"VVVVV", "....."},
      {"???", "..."},
      {"CCCVVVCCC", "..P..R..P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.judgements);
    // A fresh button for each case, so that no run carries over from the one before.
    ButtonPress press;
    std::string heard;
    for (const char* j = c.judgements; *j != '\0'; ++j) {
      // Taken before hear() so that its return value can be checked against a real change of
      // `pressed`.
      const bool was = press.pressed;
      const bool changed = press.hear(judgementOf(*j));
      EXPECT_EQ(changed, press.pressed != was);
      heard += !changed ? '.' : press.pressed ? 'P' : 'R';
    }
    EXPECT_EQ(heard, c.heard);
  }
}

// Sees the page "square" in each frame that has its bright square, with its one button
// "knob" judged as the script says for that frame.
class ScriptedButtonRecogniser final : public PageRecogniser {
 public:
  explicit ScriptedButtonRecogniser(std::string script) : script_(std::move(script)) {}
  FrameReport process(const GreyImage& frame) override {
    FrameReport r;
    // Past the end of the script a frame counts as '-', a frame without the page.
    const char c = at_ < script_.size() ? script_[at_] : '-';
    // Advances on frames without the page too, which keeps the script in step with the frames.
    ++at_;
    // The centre pixel (320, 240) lies inside the square that scriptedButtonTracker() draws, so it
    // tells bright page from dark ground.
    if (c == '-' || frame.at(frame.width / 2, frame.height / 2) < 128) return r;
    PageSighting s;
    s.name = "square";
    // Scale 1 and a shift to (270, 190): the square is 100 pixels wide, the same as the reference
    // image, so reference point (0, 0) lands on its top left corner.
    s.homography = {1, 0, 270, 0, 1, 190, 0, 0, 1};
    s.buttons.push_back(ButtonSighting{"knob", judgementOf(c), 0.0});
    r.seen.push_back(s);
    return r;
  }
  void reset() override {}

 private:
  std::string script_;
  std::size_t at_ = 0;
};

std::string eventsSaid(const std::vector<TrackingEvent>& events) {
  std::string s;
  for (const TrackingEvent& e : events) {
    if (!s.empty()) s += ", ";
    switch (e.kind) {
      case TrackingEvent::Kind::Found:
        s += "found " + e.target;
        break;
      case TrackingEvent::Kind::Lost:
        s += "lost " + e.target;
        break;
      case TrackingEvent::Kind::Pressed:
        s += "pressed " + e.target + "/" + e.button;
        break;
      case TrackingEvent::Kind::Released:
        s += "released " + e.target + "/" + e.button;
        break;
    }
  }
  return s;
}

// The frames and the recogniser are made from one script, so frame i is judged by letter i. The
// square is centred, (640 - 100) / 2 = 270 and (480 - 100) / 2 = 190, which the recogniser's
// centre test relies on.
std::unique_ptr<CameraTracker> scriptedButtonTracker(const std::string& script,
                                                     CameraTrackerOptions options = {}) {
  std::vector<GreyImage> frames;
  for (char c : script) frames.push_back(frameWith(c == '-' ? Square{} : Square{270, 190, 100}));
  return std::make_unique<CameraTracker>(
      std::make_unique<ListFrames>(std::move(frames)),
      std::make_unique<ScriptedButtonRecogniser>(script),
      std::vector<PageSize>{PageSize{"square", kReferenceSide, kReferenceSide, kPrintedWidth}},
      std::move(options));
}

TEST(ButtonPressTest, TheTrackerSaysPressedAndReleasedAfterItsPagesFound) {
  // The third C is the fourth letter and the third V the seventh, so the press and the release
  // come on those polls.
  auto tracker = scriptedButtonTracker("VCCCVVV");
  ObjectTracker objects;
  std::vector<std::string> heard;
  for (int i = 0; i < 7; ++i) {
    // A new list for each poll, so each entry of `heard` holds the events of one poll alone.
    std::vector<TrackingEvent> out;
    tracker->poll(0.0, objects, out);
    heard.push_back(eventsSaid(out));
  }
  const std::vector<std::string> expected = {"found square",
                                             "found square",
                                             "found square",
                                             "found square, pressed square/knob",
                                             "found square",
                                             "found square",
                                             "found square, released square/knob"};
  EXPECT_EQ(heard, expected);
}

TEST(ButtonPressTest, APageLostWhileItsButtonIsPressedReleasesItFirst) {
  struct Case {
    const char* why;
    std::string script;
    int polls;
    bool deactivate;   // its data set stops looking for it after the press
    // In "CCC---" the loss comes on the third missing frame, the sixth poll. When the frames run
    // out it comes on the very next poll. In "CCC-C" a single missing frame neither releases the
    // button nor presses it again.
    std::string last;  // what the last poll says
  } cases[] = {
      {"out of view", "CCC---", 6, false, "released square/knob, lost square"},
      {"the frames end", "CCC", 4, false, "released square/knob, lost square"},
      {"no longer looked for", "CCCC", 4, true, "released square/knob, lost square"},
      {"missed frames keep it pressed", "CCC-C", 5, false, "found square"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto tracker = scriptedButtonTracker(c.script);
    ObjectTracker objects;
    Ref<DataSet> set = objects.createDataSet("pages");
    // The set leaves out "square", so activating it means the page is no longer looked for.
    set->addTarget("elsewhere");
    std::string all;
    std::string last;
    for (int i = 0; i < c.polls; ++i) {
      // Falls after three polls, when the button is already pressed. The fourth frame still shows
      // the page, so the loss comes from the data set and not from the picture.
      if (c.deactivate && i == 3) objects.activateDataSet(set);
      std::vector<TrackingEvent> out;
      tracker->poll(0.0, objects, out);
      last = eventsSaid(out);
      all += last + "; ";
    }
    EXPECT_EQ(last, c.last) << all;
    // Pressed once, and released at most once.
    EXPECT_EQ(all.find("pressed"), all.rfind("pressed")) << all;
  }
}

}  // namespace
}  // namespace platform::test
