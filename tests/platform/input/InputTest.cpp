// Input: per-frame key and pointer states, events split over frames, the letter-box mapping, the one-pointer
// rule, and scripted input producing exactly what window events produce.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "platform/input/WindowEventTranslator.h"

namespace bf {
namespace {

// Gives each test a fresh engine with Input installed on it. Events are only queued when sent, so
// a test has to call Step before it can see their effect.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        Input::Install(*engine);
    }
    void Step() { engine->Step(Time::kFixedFrameTime); }

    std::unique_ptr<Engine> engine;
};

// What a caller can read about the pointer in one frame. The defaulted equality lets two runs of a
// gesture be compared frame by frame, with exact positions.
struct PointerFrame {
    bool down, held, up;
    Vec2 position;
    bool operator==(const PointerFrame&) const = default;
};

PointerFrame Snapshot() {
    return {Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(), Input::PointerPosition()};
}

// Finger coordinates are fractions of the window, 0 to 1 from its top-left corner. The default id
// only needs to stay the same through a gesture, since moves and releases are matched to the
// finger that pressed.
WindowEvent Finger(WindowEvent::Type type, float x, float y, std::int64_t finger = 7) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.finger = finger;
    return e;
}

// Mouse coordinates are window pixels from the top-left, unlike the fractions used for fingers.
// The synthetic flag marks a mouse event made from a touch. The button keeps its default value,
// which the tests here rely on to press the pointer.
WindowEvent Mouse(WindowEvent::Type type, float x, float y, bool synthetic = false) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.synthetic = synthetic;
    return e;
}

// The down and up flags last exactly one frame, while the held state spans the frames between
// them. On the first frame down and held are both true; on the last, up is true and held is
// already false.
TEST_F(InputTest, KeyIsDownForOneFrameThenHeldThenUpForOneFrame) {
    ScriptedInput::KeyDown(Key::S);
    EXPECT_FALSE(Input::GetKey(Key::S)) << "applied only in the next Input phase";
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKey(Key::S));
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::GetKey(Key::A));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::S));
    EXPECT_TRUE(Input::GetKey(Key::S));
    ScriptedInput::KeyUp(Key::S);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::S));
    EXPECT_FALSE(Input::GetKey(Key::S));
    Step();
    EXPECT_FALSE(Input::GetKeyUp(Key::S));
}

// Seven calls' worth of presses and releases would be lost if a release were applied in the frame
// of its own press. Such a release stops the queue for that frame, and everything behind it waits
// too, which keeps the order. Frame 1 takes the pointer press, frame 2 its release and Space down,
// frame 3 Space up and the right button down, frame 4 the right button up.
TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSplitOverTwoFramesInQueueOrder) {
    ScriptedInput::Tap({100, 200});
    ScriptedInput::KeyPress(Key::Space);
    ScriptedInput::MouseButtonDown(MouseButton::Right);
    ScriptedInput::MouseButtonUp(MouseButton::Right);

    Step();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "later events wait behind the release that had to wait";

    Step();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));

    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Right));

    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Right));
    // The fourth step has drained the queue, so no event was dropped or left over.
    EXPECT_EQ(Input::PendingCount(), 0);
}

TEST_F(InputTest, PointerMovesCoalesceAndReportDeltaAndPressPosition) {
    ScriptedInput::Press({10, 20});
    ScriptedInput::MoveTo({30, 25});
    Step();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{30, 25}));
    // The press position stays where the press happened, although a move in the same frame has
    // already carried the pointer on.
    EXPECT_EQ(Input::PointerPressPosition(), (Vec2{10, 20}));

    ScriptedInput::MoveTo({40, 5});
    ScriptedInput::MoveTo({50, 0});
    Step();
    EXPECT_EQ(Input::PointerPosition(), (Vec2{50, 0}));
    // The delta is measured between frames, not between events: from (30, 25) to (50, 0) is (20,
    // -25), the sum of both queued moves.
    EXPECT_EQ(Input::PointerDelta(), (Vec2{20, -25}));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left)) << "the pointer is the left button";

    ScriptedInput::Release();
    Step();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{50, 0})) << "a release without a point lands where it is";
    Step();
    EXPECT_EQ(Input::PointerDelta(), (Vec2{}));
}

TEST_F(InputTest, OnlyTheSourceThatPressedMovesAndReleasesThePointer) {
    // Window and screen have the same size, so mapping only flips y: window y 190 becomes 200 -
    // 190 = 10.
    Input::SetWindowLayout({100, 200}, {100, 200});
    Input::HandleWindowEvent(Mouse(WindowEvent::Type::MouseDown, 10, 190));  // screen (10, 10)
    Step();
    ASSERT_TRUE(Input::PointerHeld());

    // A finger and the script try to take over while the mouse holds the pointer.
    Input::HandleWindowEvent(Finger(WindowEvent::Type::FingerDown, 0.5f, 0.5f));
    Input::HandleWindowEvent(Finger(WindowEvent::Type::FingerMove, 0.9f, 0.9f));
    Input::HandleWindowEvent(Finger(WindowEvent::Type::FingerUp, 0.9f, 0.9f));
    // A release from a source that does not hold the pointer must neither end the press nor move
    // the pointer to its own point.
    ScriptedInput::Release({60, 60});
    Step();
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 10}));
    EXPECT_EQ(Input::PointerSourceNow(), PointerSource::Mouse);

    // The mouse pressed, so its release counts, and it also sets the final position: y is 200 -
    // 180 = 20.
    Input::HandleWindowEvent(Mouse(WindowEvent::Type::MouseUp, 20, 180));
    Step();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{20, 20}));
}

// No key-up or release event is sent here. Losing focus has to produce them, with the usual
// one-frame up flags, or keys let go while the window is away would stay held.
TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    ScriptedInput::KeyDown(Key::LeftShift);
    ScriptedInput::Press({5, 5});
    Step();
    Input::HandleWindowEvent({.type = WindowEvent::Type::FocusLost});
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::LeftShift));
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::GetKey(Key::LeftShift));
}

TEST_F(InputTest, StateEndsWithItsEngine) {
    ScriptedInput::KeyDown(Key::A);
    Step();
    ASSERT_TRUE(Input::GetKey(Key::A));
    // The key is still held when the engine goes. The static queries must then answer false, and
    // the next engine must not inherit the key.
    engine.reset();
    EXPECT_FALSE(Input::IsInstalled());
    EXPECT_FALSE(Input::GetKey(Key::A));
    engine = std::make_unique<Engine>();
    Input::Install(*engine);
    engine->Step(Time::kFixedFrameTime);
    EXPECT_FALSE(Input::GetKey(Key::A));
}

// Scripted input and window events take one path: the same gesture gives the same frames.
TEST_F(InputTest, ScriptedGestureEqualsTheSameGestureFromWindowEvents) {
    const Vec2 screen{512, 1024};  // powers of two: the 0..1 finger coordinates are exact
    Input::SetWindowLayout(screen, screen);
    struct Step_ {
        WindowEvent::Type type;
        Vec2 p;  // screen pixels
    };
    const std::vector<Step_> gesture = {{WindowEvent::Type::FingerDown, {100, 300}},
                                        {WindowEvent::Type::FingerMove, {104, 310}},
                                        {WindowEvent::Type::FingerMove, {180, 420}},
                                        {WindowEvent::Type::FingerUp, {200, 440}}};

    std::vector<PointerFrame> real;
    // One event per step, so that each event has a frame of its own to compare.
    for (const auto& s : gesture) {
        // Window fingers are 0..1 from the top-left.
        Input::HandleWindowEvent(Finger(s.type, s.p.x / screen.x, 1 - s.p.y / screen.y));
        Step();
        real.push_back(Snapshot());
    }
    // One more frame after the release shows that the up flag clears in the same way on both
    // paths.
    Step();
    real.push_back(Snapshot());

    std::vector<PointerFrame> scripted;
    // Scripted points are already screen pixels with y up, so they are passed without the
    // conversion used above.
    ScriptedInput::Press(gesture[0].p);
    Step();
    scripted.push_back(Snapshot());
    ScriptedInput::MoveTo(gesture[1].p);
    Step();
    scripted.push_back(Snapshot());
    ScriptedInput::MoveTo(gesture[2].p);
    Step();
    scripted.push_back(Snapshot());
    ScriptedInput::Release(gesture[3].p);
    Step();
    scripted.push_back(Snapshot());
    Step();
    scripted.push_back(Snapshot());

    // Both runs hold five frames, four for the gesture and one after it.
    ASSERT_EQ(real.size(), scripted.size());
    for (std::size_t i = 0; i < real.size(); ++i) {
        EXPECT_EQ(real[i], scripted[i]) << "frame " << i;
    }
    EXPECT_FALSE(Input::PointerPresent()) << "a lifted finger points at nothing";
}

TEST(WindowEventTranslatorTest, LetterBoxMapsWindowPointsOntoTheScreen) {
    struct Case {
        Vec2 window, screen, in, out;
    };
    // The screen is scaled to fit the window and centred, with the rest split into two equal bars.
    // In the last case the scale is min(1080 / 540, 2400 / 960) = 2, so the picture is 1920 high
    // with bars of 240. Window y 1200 is then (1200 - 240) / 2 = 480 from the top, and 960 - 480 =
    // 480 from the bottom.
    const Case cases[] = {
        {{540, 960}, {540, 960}, {0, 0}, {0, 960}},          // same size: only the flip
        {{540, 960}, {1080, 1920}, {270, 480}, {540, 960}},  // window at half the screen's density
        {{1000, 960}, {540, 960}, {230, 960}, {0, 0}},       // bars left and right, 230 px each
        {{1000, 960}, {540, 960}, {770, 0}, {540, 960}},
        {{1000, 960}, {540, 960}, {100, 480}, {-130, 480}},   // in a bar: off the screen
        {{540, 1200}, {540, 960}, {270, 120}, {270, 960}},    // bars top and bottom, 120 px each
        {{1080, 2400}, {540, 960}, {540, 1200}, {270, 480}},  // letter-boxed and scaled
    };
    for (const auto& c : cases) {
        WindowEventTranslator t;
        t.SetLayout(c.window, c.screen);
        // Points in a bar are not clamped: x 100 with a 230 bar gives -130, so a caller can tell
        // that it lies off the screen.
        const Vec2 p = t.WindowToScreen(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-3f)
            << c.window.x << "x" << c.window.y << " at " << c.in.x << "," << c.in.y;
        EXPECT_NEAR(p.y, c.out.y, 1e-3f)
            << c.window.x << "x" << c.window.y << " at " << c.in.x << "," << c.in.y;
    }
}

TEST(WindowEventTranslatorTest, OnlyTheFirstFingerAndNoSynthesisedEventsPass) {
    WindowEventTranslator t;
    t.SetLayout({100, 100}, {100, 100});
    using T = WindowEvent::Type;
    // The first finger down becomes the pointer. Until it lifts, events from other fingers give no
    // result.
    EXPECT_TRUE(t.Translate(Finger(T::FingerDown, 0.1f, 0.1f, 1)));
    EXPECT_FALSE(t.Translate(Finger(T::FingerDown, 0.5f, 0.5f, 2)));
    EXPECT_FALSE(t.Translate(Finger(T::FingerMove, 0.6f, 0.6f, 2)));
    EXPECT_FALSE(t.Translate(Mouse(T::MouseDown, 10, 10, true))) << "mouse made from the touch";
    auto move = t.Translate(Finger(T::FingerMove, 0.2f, 0.3f, 1));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->type, InputEvent::Type::PointerMove);
    // A fraction of 0.3 from the top of a 100 pixel window is y 30, which flips to 70.
    EXPECT_NEAR(move->position.y, 70, 1e-3f);
    EXPECT_TRUE(t.Translate(Finger(T::FingerUp, 0.2f, 0.3f, 1)));
    EXPECT_FALSE(t.Translate(Finger(T::FingerUp, 0.6f, 0.6f, 2)))
        << "the second finger never became the pointer";
    // The pointer became free when finger 1 lifted, so the next finger to go down can take it.
    EXPECT_TRUE(t.Translate(Finger(T::FingerDown, 0.5f, 0.5f, 3))) << "a new first finger";

    // A repeat comes from a key that is already held, so passing it on would look like a second
    // press.
    WindowEvent repeat{.type = T::KeyDown, .key = Key::A, .repeat = true};
    EXPECT_FALSE(t.Translate(repeat));
    // The right button becomes a mouse button event rather than a pointer press.
    auto right = t.Translate({.type = T::MouseDown, .button = MouseButton::Right});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->type, InputEvent::Type::MouseButtonDown);
}

// Every way the window goes lets go of what is held; its coming back is no input.
TEST(SdlInputTest, TheWindowGoingAwayInAnyWayReleasesWhatIsHeld) {
    const struct {
        std::uint8_t event;
        bool releases;
    } cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true},
                 {SDL_WINDOWEVENT_MINIMIZED, true},
                 {SDL_WINDOWEVENT_HIDDEN, true},
                 {SDL_WINDOWEVENT_FOCUS_GAINED, false},
                 {SDL_WINDOWEVENT_SHOWN, false}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        // Minimising and hiding are reported as a loss of focus too, so one release path in Input
        // serves all three. An event that means nothing here gives an empty result.
        const auto unpacked = SdlInput::Unpack(e);
        // The cast makes the message show a number, as an 8-bit value would be printed as a
        // character.
        EXPECT_EQ(unpacked.has_value(), c.releases) << int(c.event);
        if (unpacked) {
            EXPECT_EQ(unpacked->type, WindowEvent::Type::FocusLost) << int(c.event);
        }
    }
}

// SDL keycodes of printable keys are their character values, with letters in lower case. A code
// with no matching key must give Unknown.
TEST(SdlInputTest, KeyCodesMapToKeys) {
    EXPECT_EQ(SdlInput::KeyFromKeycode('a'), Key::A);
    EXPECT_EQ(SdlInput::KeyFromKeycode('z'), Key::Z);
    EXPECT_EQ(SdlInput::KeyFromKeycode('0'), Key::Num0);
    EXPECT_EQ(SdlInput::KeyFromKeycode('\r'), Key::Enter);
    EXPECT_EQ(SdlInput::KeyFromKeycode('\x1b'), Key::Escape);
    EXPECT_EQ(SdlInput::KeyFromKeycode(0x4000010E), Key::Escape);  // a phone's back key
    EXPECT_EQ(SdlInput::KeyFromKeycode(' '), Key::Space);
    EXPECT_EQ(SdlInput::KeyFromKeycode(0x12345), Key::Unknown);
}

}  // namespace
}  // namespace bf
