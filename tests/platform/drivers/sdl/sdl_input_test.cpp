// The window's input source on SDL events: events go through SDL's own queue (pushed, then
// read back as the window's pump reads them), so what is checked is what a window sees.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/drivers/sdl/SdlInput.h"
#include "platform/drivers/sdl/SdlInputScript.h"
#include "platform/drivers/sdl/SdlKeys.h"
#include "platform/drivers/sdl/SdlSubsystem.h"

namespace platform::test {
namespace {

constexpr std::uint32_t kWindow = 7;

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() : input(kWindow) {
    // A window of 640x360 points drawn at twice that many pixels, as on a high-density screen.
    input.setGeometry({640, 360, 1280, 720});
  }

  void SetUp() override { ASSERT_TRUE(events.ok()) << events.failure(); }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

  // One frame: the queue read as the pump reads it, then the frame's state.
  RawInputState frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) input.handle(e);
    RawInputState state;
    input.fill(state, time);
    time += 1.0 / 60.0;
    return state;
  }

  static SDL_Event mouseButton(bool down, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = kWindow;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = kWindow;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event key(bool down, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = kWindow;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    return e;
  }
  static SDL_Event finger(std::uint32_t type, SDL_FingerID id, float x, float y,
                          SDL_TouchID device = 3) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.windowID = kWindow;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  SdlSubsystem events{SDL_INIT_EVENTS};
  SdlInput input;
  double time = 0.0;
};

TEST_F(SdlInputTest, TheMouseIsInPixelsFromTheBottomLeftAndAShortClickLastsAFrame) {
  push(motion(100, 60));
  RawInputState s = frame();
  EXPECT_EQ(s.mousePosition, Vec2(200.0f, 600.0f));
  EXPECT_FALSE(s.mouseHeld[0]);

  // Pressed and released between two frames: held in one, let go in the next.
  push(mouseButton(true, 320, 180));
  push(mouseButton(false, 320, 180));
  s = frame();
  EXPECT_TRUE(s.mouseHeld[0]);
  EXPECT_EQ(s.mousePosition, Vec2(640.0f, 360.0f));
  EXPECT_FALSE(frame().mouseHeld[0]);

  push(mouseButton(true, 0, 0, SDL_BUTTON_RIGHT));
  s = frame();
  EXPECT_TRUE(s.mouseHeld[1]);
  EXPECT_EQ(s.mousePosition, Vec2(0.0f, 720.0f));
}

TEST_F(SdlInputTest, EventsOfOtherWindowsAndOnesMadeFromAnotherDeviceAreLeftOut) {
  SDL_Event other = mouseButton(true, 10, 10);
  other.button.windowID = kWindow + 1;
  push(other);
  SDL_Event fromTouch = mouseButton(true, 10, 10);
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  push(fromTouch);
  push(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  const RawInputState s = frame();
  EXPECT_FALSE(s.mouseHeld[0]);
  EXPECT_TRUE(s.touches.empty());
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithSmallIdsAndPhases) {
  push(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
  push(finger(SDL_FINGERDOWN, 42, 0.75f, 1.0f));
  RawInputState s = frame();
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].fingerId, 0);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches[0].position, Vec2(320.0f, 540.0f));
  EXPECT_EQ(s.touches[1].fingerId, 1);
  EXPECT_EQ(s.touches[1].position, Vec2(960.0f, 0.0f));

  push(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f));
  push(finger(SDL_FINGERUP, 42, 0.75f, 1.0f));
  s = frame();
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, Vec2(320.0f, 0.0f));
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Ended);

  // The lifted finger's id is free again for the next finger down.
  push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  s = frame();
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[1].fingerId, 1);
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);

  // A finger that was down before the window heard of it is not invented.
  push(finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f));
  EXPECT_EQ(frame().touches.size(), 2u);
}

TEST_F(SdlInputTest, ModifiersTurnTheMouseIntoTwoFingers) {
  struct Case {
    const char* name;
    SDL_Keycode modifier;
    // Where the second finger is with the mouse at (800, 500) then at (900, 450) pixels.
    Vec2 secondAtPress;
    Vec2 secondAfterMove;
  };
  const Case cases[] = {
      // Mirrored through the middle of the screen (640, 360): a pinch.
      {"ctrl pinches", SDLK_LCTRL, {480.0f, 220.0f}, {380.0f, 270.0f}},
      // Side by side, moving with the mouse: a pan.
      {"shift pans", SDLK_RSHIFT, {800.0f + SdlInput::kPanSpread, 500.0f},
       {900.0f + SdlInput::kPanSpread, 450.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    push(key(true, c.modifier));
    push(mouseButton(true, 400, 110));  // (800, 500) pixels
    RawInputState s = frame();
    EXPECT_FALSE(s.mouseHeld[0]) << "the button is the fingers now";
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].position, Vec2(800.0f, 500.0f));
    EXPECT_EQ(s.touches[1].position, c.secondAtPress);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);

    // Letting the modifier go mid-gesture keeps the gesture until the button is up.
    push(key(false, c.modifier));
    push(motion(450, 135));  // (900, 450) pixels
    s = frame();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].position, Vec2(900.0f, 450.0f));
    EXPECT_EQ(s.touches[1].position, c.secondAfterMove);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Moved);

    push(mouseButton(false, 450, 135));
    s = frame();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(frame().touches.empty());
  }
  // Without a modifier the button is the mouse's again.
  push(mouseButton(true, 10, 10));
  const RawInputState s = frame();
  EXPECT_TRUE(s.mouseHeld[0]);
  EXPECT_TRUE(s.touches.empty());
}

TEST_F(SdlInputTest, KeysAreMatchedByTheirLabelsAndRepeatsChangeNothing) {
  struct Case {
    SDL_Keycode code;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_a, Key::A},         {SDLK_q, Key::Q},          {SDLK_z, Key::Z},
      {SDLK_0, Key::Digit0},    {SDLK_9, Key::Digit9},     {SDLK_UP, Key::UpArrow},
      {SDLK_DOWN, Key::DownArrow}, {SDLK_LEFT, Key::LeftArrow}, {SDLK_RIGHT, Key::RightArrow},
      {SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Return},
      {SDLK_KP_ENTER, Key::Return}, {SDLK_F1, std::nullopt}, {SDLK_TAB, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code));
    EXPECT_EQ(keyFromSdl(c.code), c.key);
    if (c.key && c.code != SDLK_KP_ENTER) {
      EXPECT_EQ(sdlKeycodeOf(*c.key), c.code);
    }
  }

  push(key(true, SDLK_c));
  push(key(false, SDLK_c));
  RawInputState s = frame();
  EXPECT_TRUE(s.keysHeld[keyIndex(Key::C)]) << "a tap shorter than a frame is still seen";
  s = frame();
  EXPECT_FALSE(s.keysHeld[keyIndex(Key::C)]);

  push(key(true, SDLK_SPACE));
  frame();
  // The system's repeats of a held key, then its release.
  push(key(true, SDLK_SPACE, true));
  push(key(false, SDLK_SPACE, true));
  EXPECT_TRUE(frame().keysHeld[keyIndex(Key::Space)]);
  push(key(false, SDLK_SPACE));
  EXPECT_FALSE(frame().keysHeld[keyIndex(Key::Space)]);
}

TEST_F(SdlInputTest, TiltKeysTiltAVirtualDevice) {
  const auto expectTilt = [](const RawInputState& s, float pitch, float roll) {
    const float p = pitch * 3.14159265f / 180.0f;
    const float r = roll * 3.14159265f / 180.0f;
    EXPECT_NEAR(s.acceleration.x, std::sin(r) * std::cos(p), 1e-4f);
    EXPECT_NEAR(s.acceleration.y, -std::cos(r) * std::cos(p), 1e-4f);
    EXPECT_NEAR(s.acceleration.z, -std::sin(p), 1e-4f);
  };
  ASSERT_FALSE(input.hasAccelerometer());
  RawInputState s = frame();
  EXPECT_EQ(s.acceleration, Vec3(0.0f, -1.0f, 0.0f)) << "untilted until a key says otherwise";

  // Held for half a second of frames: 30 degrees, top away.
  push(key(true, SDLK_KP_8));
  for (int i = 0; i < 30; ++i) s = frame();
  expectTilt(s, 30.0f, 0.0f);
  EXPECT_FALSE(s.keysHeld[keyIndex(Key::UpArrow)]);
  push(key(false, SDLK_KP_8));
  for (int i = 0; i < 10; ++i) s = frame();
  expectTilt(s, 30.0f, 0.0f);  // it stays where it was left

  // Alt with an arrow tilts too, and the arrow does not reach the keys; the tilt stops at 80.
  push(key(true, SDLK_LALT));
  push(key(true, SDLK_LEFT));
  for (int i = 0; i < 120; ++i) s = frame();
  EXPECT_FALSE(s.keysHeld[keyIndex(Key::LeftArrow)]);
  EXPECT_FLOAT_EQ(input.rollDegrees(), -SdlInput::kMaxTiltDegrees);
  expectTilt(s, 30.0f, -80.0f);
  // Alt let go first: the tilt still stops with the arrow.
  push(key(false, SDLK_LALT));
  push(key(false, SDLK_LEFT));
  frame();
  const float roll = input.rollDegrees();
  frame();
  EXPECT_FLOAT_EQ(input.rollDegrees(), roll);

  push(key(true, SDLK_KP_5));
  s = frame();
  expectTilt(s, 0.0f, 0.0f);
}

TEST_F(SdlInputTest, AccelerometerReadingsAreGravityInG) {
  SDL_Event e{};
  e.sensor.type = SDL_SENSORUPDATE;
  e.sensor.which = kInjectedSensor;
  // Upright, at rest: SDL reads the earth's pull as up the device's y axis.
  e.sensor.data[1] = SDL_STANDARD_GRAVITY;
  push(e);
  RawInputState s = frame();
  EXPECT_NEAR(s.acceleration.x, 0.0f, 1e-6f);
  EXPECT_NEAR(s.acceleration.y, -1.0f, 1e-6f);

  // A sensor this source did not open is not its accelerometer.
  e.sensor.which = 12345;
  e.sensor.data[1] = 0.0f;
  e.sensor.data[2] = SDL_STANDARD_GRAVITY;
  push(e);
  s = frame();
  EXPECT_NEAR(s.acceleration.y, -1.0f, 1e-6f);
  EXPECT_NEAR(s.acceleration.z, 0.0f, 1e-6f);
}

TEST_F(SdlInputTest, TheWheelCountsNotchesWithinAFrame) {
  SDL_Event e{};
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = kWindow;
  e.wheel.preciseY = 1.0f;
  push(e);
  push(e);
  e.wheel.preciseX = 0.5f;
  e.wheel.preciseY = 0.0f;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(e);
  EXPECT_EQ(frame().scrollDelta, Vec2(-0.5f, 2.0f));
  EXPECT_EQ(frame().scrollDelta, Vec2(0.0f, 0.0f));
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfEverythingHeld) {
  push(key(true, SDLK_w));
  push(mouseButton(true, 10, 10));
  push(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  RawInputState s = frame();
  ASSERT_TRUE(s.keysHeld[keyIndex(Key::W)]);
  ASSERT_TRUE(s.mouseHeld[0]);
  input.releaseAll();
  s = frame();
  EXPECT_FALSE(s.keysHeld[keyIndex(Key::W)]);
  EXPECT_FALSE(s.mouseHeld[0]);
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Cancelled);
}

TEST_F(SdlInputTest, AScriptComesBackAsTheWindowsOwnEvents) {
  SdlInputScript script(input);
  script.moveMouse({300.0f, 100.0f});
  script.pressMouse(0);
  script.pressKey(Key::H);
  script.scrollMouse({0.0f, -3.0f});
  script.setAcceleration({0.0f, 0.0f, -1.0f});
  script.tap(5, {640.0f, 550.0f});
  RawInputState s = frame();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_NEAR(s.touches[0].position.x, 640.0f, 1e-3f);
  EXPECT_NEAR(s.touches[0].position.y, 550.0f, 1e-3f);
  EXPECT_EQ(s.mousePosition, Vec2(300.0f, 100.0f));
  EXPECT_TRUE(s.mouseHeld[0]);
  EXPECT_TRUE(s.keysHeld[keyIndex(Key::H)]);
  EXPECT_EQ(s.scrollDelta, Vec2(0.0f, -3.0f));
  EXPECT_NEAR(s.acceleration.z, -1.0f, 1e-6f);

  s = frame();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);

  // A cancel has no SDL event of its own; it keeps its place among the others.
  script.pressTouch(2, {10.0f, 10.0f});
  script.cancelTouch(2);
  s = frame();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  s = frame();
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Cancelled);
  EXPECT_EQ(script.refused(), 0);
}

}  // namespace
}  // namespace platform::test
