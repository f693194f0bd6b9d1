// The window's event pump without a display: what it reports of the window, what it hands to
// the input source and to whoever plays the sound, and what it leaves to other windows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/drivers/sdl/SdlInput.h"
#include "platform/drivers/sdl/SdlSubsystem.h"
#include "platform/drivers/sdl/SdlWindowEvents.h"

namespace platform::test {
namespace {

// No window is created; the id only has to match the one the pump and input were built with, and
// kPumpedWindow + 1 stands for another window.
constexpr std::uint32_t kPumpedWindow = 3;

class SdlWindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(events.ok()) << events.failure(); }
  // SDL_PushEvent copies the event into the queue and returns 1 when it was added, so callers may
  // change and push the same struct again.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static void pushWindow(std::uint32_t window, std::uint8_t what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    push(e);
  }

  // Order matters here: the pump keeps the address of input, so input is built before it and
  // destroyed after it, and SDL's events outlive both.
  SdlSubsystem events{SDL_INIT_EVENTS};
  SdlInput input{kPumpedWindow};
  SdlWindowEvents pump{kPumpedWindow, &input};
};

TEST_F(SdlWindowEventsTest, ReportsItsOwnWindowAndTheLastFocusChange) {
  pushWindow(kPumpedWindow + 1, SDL_WINDOWEVENT_CLOSE);
  pushWindow(kPumpedWindow, SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(kPumpedWindow, SDL_WINDOWEVENT_FOCUS_GAINED);
  WindowEvents seen = pump.pollEvents();
  EXPECT_FALSE(seen.closeRequested) << "another window's close is not this one's";
  EXPECT_EQ(seen.focused, true);
  EXPECT_FALSE(seen.resized);

  pushWindow(kPumpedWindow, SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(pump.pollEvents().closeRequested);
  // SDL_QUIT names no window, yet it counts as a close request. The focus gained in the first poll
  // is not reported again, since a result covers only the events its own call read.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  seen = pump.pollEvents();
  EXPECT_TRUE(seen.closeRequested);
  EXPECT_FALSE(seen.focused);
}

TEST_F(SdlWindowEventsTest, APlaybackDeviceRemovedIsToldAndInputGoesToTheSource) {
  std::vector<std::uint32_t> removed;
  pump.onAudioDeviceRemoved([&removed](std::uint32_t id) { removed.push_back(id); });
  SDL_Event e{};
  e.adevice.type = SDL_AUDIODEVICEREMOVED;
  e.adevice.which = 5;
  push(e);
  e.adevice.which = 6;
  e.adevice.iscapture = 1;  // a microphone: nothing to do with the sound played
  push(e);
  SDL_Event key{};
  key.key.type = SDL_KEYDOWN;
  key.key.windowID = kPumpedWindow;
  key.key.keysym.sym = SDLK_SPACE;
  push(key);
  pump.pollEvents();
  EXPECT_EQ(removed, std::vector<std::uint32_t>{5});
  RawInputState state;
  // The pump only hands the key event over; the held state shows up when the input source fills a
  // frame.
  input.fill(state, 0.0);
  EXPECT_TRUE(state.keysHeld[keyIndex(Key::Space)]);
}

TEST_F(SdlWindowEventsTest, LosingTheFocusLetsGoOfTheKeys) {
  SDL_Event key{};
  key.key.type = SDL_KEYDOWN;
  key.key.windowID = kPumpedWindow;
  key.key.keysym.sym = SDLK_a;
  push(key);
  pump.pollEvents();
  RawInputState state;
  // The press is read into a frame before the focus goes, so the later false is a real change from
  // held. The same state is filled again, so the old true must be overwritten.
  input.fill(state, 0.0);
  ASSERT_TRUE(state.keysHeld[keyIndex(Key::A)]);
  pushWindow(kPumpedWindow, SDL_WINDOWEVENT_FOCUS_LOST);
  pump.pollEvents();
  input.fill(state, 1.0 / 60.0);
  EXPECT_FALSE(state.keysHeld[keyIndex(Key::A)]) << "no key stays down while the pupil is away";
}

}  // namespace
}  // namespace platform::test
