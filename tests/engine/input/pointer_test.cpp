/*
 * Feeds scripted mouse, finger and injected events to a Pointer and checks what a game would read
 * in each frame. Events wait in the pointer until BeginFrame, so a script queues a frame's inputs,
 * calls BeginFrame and then compares position, button state and motion. A frame shows at most one
 * press or release and the next one is held over, which is why a fast tap spans two frames.
 */
#include "engine/input/pointer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

using Input = std::variant<SDL_Event, PointerEvent>;

// SDL stores mouse positions as integers, so a fraction is cut off. `which` tells a real mouse
// from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes from touches.
SDL_Event MouseButton(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  return e;
}
SDL_Event MouseDown(float x, float y) { return MouseButton(SDL_MOUSEBUTTONDOWN, x, y); }
SDL_Event MouseUp(float x, float y) { return MouseButton(SDL_MOUSEBUTTONUP, x, y); }
SDL_Event MouseMove(float x, float y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = static_cast<Sint32>(x);
  e.motion.y = static_cast<Sint32>(y);
  return e;
}
// Finger positions are fractions of the touch surface, not pixels: 0.1, 0.1 on the default 100 x
// 200 mapping becomes (10, 20). The shorthands below keep touch device 1, so another device needs
// a direct call.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event TouchDown(SDL_FingerID f, float x, float y) { return Finger(SDL_FINGERDOWN, f, x, y); }
SDL_Event TouchMove(SDL_FingerID f, float x, float y) { return Finger(SDL_FINGERMOTION, f, x, y); }
SDL_Event TouchUp(SDL_FingerID f, float x, float y) { return Finger(SDL_FINGERUP, f, x, y); }

PointerEvent Press(float x, float y) { return {PointerEvent::Type::Press, x, y}; }
PointerEvent Move(float x, float y) { return {PointerEvent::Type::Move, x, y}; }
PointerEvent Release(float x, float y) { return {PointerEvent::Type::Release, x, y}; }

struct State {
  Vec2 position;
  bool down = false, pressed = false, released = false;
  Vec2 delta;
};
// Shorthands for the expected state after a frame.
State Up(Vec2 p, Vec2 d = {}) { return {p, false, false, false, d}; }
State Held(Vec2 p, Vec2 d = {}) { return {p, true, false, false, d}; }
// A press frame also reads as down, while a release frame already reads as up.
State Pressed(Vec2 p, Vec2 d = {}) { return {p, true, true, false, d}; }
State Released(Vec2 p, Vec2 d = {}) { return {p, false, false, true, d}; }

struct Frame {
  std::vector<Input> inputs;  // arrive before this frame's BeginFrame
  State expect;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
  // The inner braces are the render size, so a case that names no mapping gets 100 x 200 and
  // defaults for the rest.
  PointerMapping mapping{{100, 200}};
};

class PointerSequence : public ::testing::TestWithParam<Case> {};

// Each case gets a new Pointer, so no button, finger or position carries over from the case before
// it.
TEST_P(PointerSequence, FramesSeeEveryTransitionInOrder) {
  const Case& c = GetParam();
  Pointer pointer;
  pointer.SetMapping(c.mapping);
  for (size_t i = 0; i < c.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    for (const Input& in : c.frames[i].inputs) {
      if (const auto* e = std::get_if<SDL_Event>(&in))
        pointer.HandleEvent(*e);
      else
        pointer.Inject(std::get<PointerEvent>(in));
    }
    // The queued events take effect here, so the state must be read after this call.
    pointer.BeginFrame();
    const State& s = c.frames[i].expect;
    EXPECT_EQ(pointer.Position(), s.position) << pointer.Position().x << "," << pointer.Position().y;
    EXPECT_EQ(pointer.IsDown(), s.down);
    EXPECT_EQ(pointer.PressedThisFrame(), s.pressed);
    EXPECT_EQ(pointer.ReleasedThisFrame(), s.released);
    EXPECT_EQ(pointer.Delta(), s.delta) << pointer.Delta().x << "," << pointer.Delta().y;
  }
}

// In DragCountsOnlyMotionAfterThePress the pointer jumps from (1, 1) to a press at (10, 10) and
// ends at (16, 18), so delta is (6, 8), not (15, 17). In TouchThroughALetterbox the picture takes
// the middle half of the width: x 0.25 gives (0.25 - 0.25) / 0.5 * 100 = 0. In
// MouseThroughAViewport x 200 gives (200 - 100) / 200 * 100 = 50.
const Case kCases[] = {
    {"TapWithinOneFrame",
     {{{MouseDown(10, 20), MouseUp(10, 20)}, Pressed({10, 20})},
      {{}, Released({10, 20})},
      {{}, Up({10, 20})}}},
    {"HoverMovesWhileUp", {{{MouseMove(5, 5)}, Up({5, 5}, {5, 5})}, {{MouseMove(8, 9)}, Up({8, 9}, {3, 4})}}},
    {"DragCountsOnlyMotionAfterThePress",
     {{{MouseMove(1, 1)}, Up({1, 1}, {1, 1})},
      {{MouseDown(10, 10), MouseMove(13, 14), MouseMove(16, 18)}, Pressed({16, 18}, {6, 8})},
      {{MouseMove(16, 20)}, Held({16, 20}, {0, 2})},
      {{MouseUp(16, 20)}, Released({16, 20})}}},
    {"QuickRetapWhileDown",
     {{{MouseDown(1, 1)}, Pressed({1, 1})},
      {{MouseUp(1, 1), MouseDown(3, 3)}, Released({1, 1})},
      {{}, Pressed({3, 3})}}},
    {"OnlyLeftButton",
     {{{MouseButton(SDL_MOUSEBUTTONDOWN, 4, 4, SDL_BUTTON_RIGHT),
        MouseButton(SDL_MOUSEBUTTONDOWN, 4, 4, SDL_BUTTON_MIDDLE)},
       Up({})},
      {{MouseDown(2, 2), MouseButton(SDL_MOUSEBUTTONUP, 2, 2, SDL_BUTTON_RIGHT)}, Pressed({2, 2})},
      {{}, Held({2, 2})}}},
    {"SecondFingerIgnored",
     {{{TouchDown(1, 0.1f, 0.1f), TouchDown(2, 0.9f, 0.9f)}, Pressed({10, 20})},
      {{TouchMove(2, 0.8f, 0.8f), TouchMove(1, 0.2f, 0.1f)}, Held({20, 20}, {10, 0})},
      {{TouchUp(2, 0.8f, 0.8f)}, Held({20, 20})},
      {{TouchUp(1, 0.2f, 0.2f), TouchDown(2, 0.5f, 0.5f)}, Released({20, 40}, {0, 20})},
      {{}, Pressed({50, 100})}}},
    {"SameFingerIdOnAnotherDeviceIgnored",
     {{{TouchDown(1, 0.1f, 0.1f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, 7)}, Pressed({10, 20})},
      {{}, Held({10, 20})}}},
    {"MouseSynthesisedFromTouchIgnored",
     {{{TouchDown(1, 0.5f, 0.5f),
        MouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        MouseMove(60, 100, SDL_TOUCH_MOUSEID)},
       Pressed({50, 100})},
      {{TouchUp(1, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONUP, 50, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
       Released({50, 100})},
      {{}, Up({50, 100})}}},
    {"TouchSynthesisedFromMouseIgnored",
     {{{MouseDown(30, 30), Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
        Finger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
       Pressed({30, 30})},
      {{}, Held({30, 30})}}},
    {"MouseIgnoredWhileFingerDrives",
     {{{TouchDown(1, 0.5f, 0.5f), MouseMove(0, 0), MouseDown(0, 0), MouseUp(0, 0)}, Pressed({50, 100})},
      {{TouchUp(1, 0.5f, 0.5f)}, Released({50, 100})},
      {{MouseMove(7, 7)}, Up({7, 7}, {-43, -93})}}},
    {"InjectedEventsKeepTheirOrder",
     {{{Press(1, 1), Move(5, 5), Release(5, 5), Move(9, 9), Press(2, 2), Release(2, 2)},
       Pressed({5, 5}, {4, 4})},
      {{}, Released({9, 9}, {4, 4})},
      {{}, Pressed({2, 2})},
      {{}, Released({2, 2})},
      {{}, Up({2, 2})}}},
    {"RepeatedPressOrReleaseIsAMove",
     {{{Press(1, 1), Press(4, 5)}, Pressed({4, 5}, {3, 4})},
      {{Release(4, 5), Release(4, 6)}, Released({4, 6}, {0, 1})}}},
    {"TouchThroughALetterbox",
     {{{TouchDown(1, 0.5f, 0.5f)}, Pressed({50, 100})},
      {{TouchMove(1, 0.25f, 1.0f)}, Held({0, 200}, {-50, 100})}},
     {{100, 200}, {0.25f, 0, 0.5f, 1}}},
    {"MouseThroughAViewport",
     {{{MouseDown(200, 200)}, Pressed({50, 100})}, {{MouseMove(100, 0)}, Held({0, 0}, {-50, -100})}},
     {{100, 200}, {0, 0, 1, 1}, {100, 0, 200, 400}}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, PointerSequence, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names, so a new case must follow that.
                           return std::string(info.param.name);
                         });

// One press plus 1000 moves leave two queued events, because consecutive moves merge into one.
// Delta runs from the press at x = 0 to x = 1000, so merging loses no distance.
TEST(Pointer, MotionBetweenFramesCollapses) {
  Pointer pointer;
  pointer.Inject(Press(0, 0));
  for (int i = 1; i <= 1000; ++i) pointer.HandleEvent(MouseMove(static_cast<float>(i), 0));
  EXPECT_EQ(pointer.PendingEvents(), 2u);
  pointer.BeginFrame();
  EXPECT_EQ(pointer.Position(), Vec2(1000, 0));
  EXPECT_EQ(pointer.Delta(), Vec2(1000, 0));
}

// NaN or infinity in either coordinate drops the whole event and logs one error, so the press does
// not take hold and the position stays at its default.
TEST(Pointer, NonFiniteInjectionIsDropped) {
  Pointer pointer;
  LogCapture log;
  pointer.Inject(Press(std::numeric_limits<float>::quiet_NaN(), 1));
  pointer.Inject(Move(1, std::numeric_limits<float>::infinity()));
  pointer.BeginFrame();
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_EQ(pointer.Position(), Vec2());
  EXPECT_EQ(log.Errors(), 2);
}

TEST(Pointer, ResetLiftsWithoutAReleaseAndForgetsTheFinger) {
  Pointer pointer;
  pointer.SetMapping({{100, 100}});
  pointer.HandleEvent(TouchDown(1, 0.5f, 0.5f));
  pointer.BeginFrame();
  pointer.HandleEvent(TouchMove(1, 0.6f, 0.6f));
  pointer.Reset();
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_EQ(pointer.PendingEvents(), 0u);
  pointer.HandleEvent(TouchUp(1, 0.6f, 0.6f));  // the forgotten finger no longer counts
  pointer.HandleEvent(TouchDown(2, 0.1f, 0.1f));
  pointer.BeginFrame();
  // Had finger 1 still been held, its lift would fill this frame with a release and push the new
  // press to the next one.
  EXPECT_TRUE(pointer.PressedThisFrame());
  EXPECT_FALSE(pointer.ReleasedThisFrame());
  EXPECT_EQ(pointer.Position(), Vec2(10, 10));
}

// The whole log text is compared, so a second warning from the lift would fail the test.
TEST(Pointer, TouchWithoutRenderSizeWarnsOnce) {
  Pointer pointer;
  LogCapture log;
  pointer.HandleEvent(TouchDown(1, 0.5f, 0.5f));
  pointer.HandleEvent(TouchUp(1, 0.5f, 0.5f));
  EXPECT_EQ(log.Text(), "W: pointer: touch event before SetMapping gave a render size\n");
}

// The content is scaled to fit and centred: 1080 x 1920 in 1080 x 2400 keeps scale 1 and leaves
// (2400 - 1920) / 2 = 240 above and below. A zero or negative size yields a default Rect.
TEST(LetterboxViewport, FitsAndCentres) {
  struct Case {
    Vec2 outer, content;
    Rect expect;
  };
  for (const Case& c : {Case{{1000, 1000}, {500, 1000}, {250, 0, 500, 1000}},    // pillar-box
                        Case{{1080, 2400}, {1080, 1920}, {0, 240, 1080, 1920}},  // letter-box
                        Case{{540, 960}, {1080, 1920}, {0, 0, 540, 960}},        // same aspect
                        Case{{0, 100}, {10, 10}, {}}, Case{{100, 100}, {10, -1}, {}}}) {
    EXPECT_EQ(LetterboxViewport(c.outer, c.content), c.expect) << c.outer.x << "x" << c.outer.y;
  }
}

}  // namespace
}  // namespace eng
