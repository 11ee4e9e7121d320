// Window input events handed to the real Input service: the mouse's finger,
// real fingers and their numbers, keys, and letting go when focus is lost.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/desktop/InputFeed.h"

using namespace engine;

namespace {

// The tests act as the window's event loop: they build events by hand, push them through the feed
// and read the result from the Input service, as game code would. Each test gets a fresh world,
// feed and service, so no held key or finger carries over.
class InputFeedTest : public ::testing::Test {
protected:
    World world;
    // The world owns the service and this is only a borrowed pointer. It has to be declared after
    // world, because its initializer calls it.
    Input* in = world.addService(std::make_unique<Input>());
    InputFeed feed;

    void SetUp() override { log().setEcho(false); }
    // One frame: the events, then the world's frame makes them current.
    void frame(std::initializer_list<InputEvent> events) {
        // The order is fixed: all events first, then endEvents once, then the step that publishes
        // them. Queries made after frame() see that frame's state, and calling it with an empty
        // list lets a frame pass with no new input.
        for (const InputEvent& e : events)
            feed.handle(e, *in);
        feed.endEvents(*in);
        world.step(1.0 / 60);
    }
    // The position defaults to zero for events that have none to give, such as FocusLost.
    static InputEvent ev(InputEventKind kind, int64_t id, Vec2 p = {}) {
        InputEvent e;
        e.kind = kind;
        e.id = id;
        e.position = p;
        return e;
    }
    static InputEvent key(Key k, bool down) {
        InputEvent e;
        e.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
        e.key = k;
        return e;
    }
};

// Follows one left press from begin to end, then a right press. The left button arrives as two
// events, a pointer and a touch, and must come out as a single finger.
TEST_F(InputFeedTest, TheLeftButtonIsAFingerAndOtherButtonsAreButtons) {
    using K = InputEventKind;
    frame({ev(K::PointerDown, kLeftButton, {900, 300}),
           ev(K::TouchDown, kMouseFingerId, {900, 300})});
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).fingerId, 0);
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(in->mouseButton(kMouseLeft)) << "one press, not a finger and a button";
    EXPECT_EQ(in->mousePosition(), Vec2(900, 300));

    frame({});
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Stationary);

    frame({ev(K::TouchMove, kMouseFingerId, {950, 310})});
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Moved);
    // The move from (900, 300) to (950, 310).
    EXPECT_EQ(in->touch(0).deltaPosition, Vec2(50, 10));

    frame({ev(K::PointerUp, kLeftButton, {950, 310}), ev(K::TouchUp, kMouseFingerId, {950, 310}),
           ev(K::PointerDown, kRightButton, {950, 310})});
    // A lifted finger is still listed for one frame, in phase Ended, so game code can react to it;
    // the next empty frame drops it. The right button behaves otherwise and stays held until its
    // own release.
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in->mouseButtonDown(kMouseRight));
    frame({});
    EXPECT_EQ(in->touchCount(), 0);
    EXPECT_TRUE(in->mouseButton(kMouseRight));
}

// Window finger ids can be any number, here 9001, 42 and 7, while the game sees the lowest free
// one, counted from 0.
TEST_F(InputFeedTest, FingersGetSmallNumbersAndATapShowsBeforeItEnds) {
    using K = InputEventKind;
    frame({ev(K::TouchDown, 9001, {100, 100}), ev(K::TouchDown, 42, {1100, 200})});
    ASSERT_EQ(in->touchCount(), 2);
    EXPECT_NE(in->touchOfFinger(0), nullptr);
    EXPECT_NE(in->touchOfFinger(1), nullptr);
    // The first finger lifts; a new one takes the free number.
    frame({ev(K::TouchUp, 9001, {100, 100})});
    // The finger goes down and up within one frame. Number 0 is free again because finger 9001's
    // lift had a frame of its own before this.
    frame({ev(K::TouchDown, 7, {500, 500}), ev(K::TouchUp, 7, {500, 500})});
    const Touch* tap = in->touchOfFinger(0);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->phase, TouchPhase::Began);
    // No event arrives here: the feed has held the lift back from the frame before. Had both been
    // applied together, the game would never have seen the touch begin.
    frame({});
    ASSERT_NE(in->touchOfFinger(0), nullptr);
    EXPECT_EQ(in->touchOfFinger(0)->phase, TouchPhase::Ended);
    // Finger 42 keeps number 1 although the finger before it left and another came.
    EXPECT_EQ(in->touchOfFinger(1)->phase, TouchPhase::Stationary);
}

TEST_F(InputFeedTest, KeysAndLettingGoWhenTheWindowLosesFocus) {
    using K = InputEventKind;
    frame({key(Key::W, true), key(Key::LeftShift, true), key(Key::F5, true)});
    EXPECT_TRUE(in->keyDown(keys::kW));
    EXPECT_TRUE(in->key(keys::kLeftShift));
    // The translation needs no event and no feed object. A key without a counterpart gives -1,
    // which a caller must tell apart from a real code.
    EXPECT_EQ(InputFeed::keyCode(Key::Digit0), keys::k0);
    EXPECT_EQ(InputFeed::keyCode(Key::Enter), keys::kReturn);
    EXPECT_EQ(InputFeed::keyCode(Key::Up), keys::kUpArrow);
    EXPECT_EQ(InputFeed::keyCode(Key::Unknown), -1);
    // Puts a finger on the screen, so that the focus loss has a touch to cancel as well as keys to
    // release.
    frame({ev(K::TouchDown, 3, {10, 10})});
    frame({ev(K::FocusLost, 0)});
    EXPECT_FALSE(in->key(keys::kW));
    // No KeyUp event was ever sent; the feed makes the releases itself, since a window without
    // focus would not hear the real ones.
    EXPECT_TRUE(in->keyUp(keys::kLeftShift));
    ASSERT_EQ(in->touchCount(), 1);
    // Canceled and not Ended, so the game can tell an interrupted touch from a tap.
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputFeedTest, TypedTextAndEveryEraseKeyPressReachTheFrame) {
    InputEvent text;
    text.kind = InputEventKind::TextInput;
    std::snprintf(text.text.data(), text.text.size(), "%s", "ab");
    InputEvent repeat = key(Key::Backspace, true);
    repeat.repeat = true;
    frame({text, key(Key::Backspace, true), repeat});
    // Each press of the erase key becomes one "\b" behind the text, in the order of the events.
    // Nothing is erased at this point: "ab" stays, and whoever reads the text applies the two
    // marks.
    EXPECT_EQ(in->typedText(), "ab\b\b") << "the keyboard's repeats erase too";
    EXPECT_TRUE(in->keyDown(keys::kBackspace));
    frame({key(Key::Backspace, false)});
    EXPECT_EQ(in->typedText(), "") << "typed text lasts one frame";
}

}  // namespace

namespace {

TEST_F(InputFeedTest, EveryPluggedInPadPlaysAsOneAndTheLastOneOutLetsGo) {
    // Packs an event as the feed expects it: the button or axis number goes in control, and an
    // axis value in the x part of delta.
    auto pad = [](InputEventKind kind, int64_t id, int control = 0, float value = 0) {
        InputEvent e = ev(kind, id);
        e.control = control;
        e.delta = {value, 0};
        return e;
    };
    const int a = static_cast<int>(GamepadButton::A);
    const int rt = static_cast<int>(GamepadAxis::RightTrigger);
    // Pad 9 sends a button without a GamepadAdded event before it, so the press must be ignored.
    frame({pad(InputEventKind::GamepadButtonDown, 9, a)});
    EXPECT_FALSE(in->gamepadButton(GamepadButton::A)) << "a pad never announced is not heard";
    // The button comes from pad 2 and the trigger from pad 1, yet both show up on the one pad that
    // the game sees. The two announcements have to stand first in the list.
    frame({pad(InputEventKind::GamepadAdded, 1), pad(InputEventKind::GamepadAdded, 2),
           pad(InputEventKind::GamepadButtonDown, 2, a),
           pad(InputEventKind::GamepadAxis, 1, rt, 0.8f)});
    EXPECT_TRUE(in->gamepadConnected());
    EXPECT_TRUE(in->gamepadButtonDown(GamepadButton::A));
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::RightTrigger), 0.8f);
    // Pad 1 leaves, but A was pressed on pad 2 and so stays held.
    frame({pad(InputEventKind::GamepadRemoved, 1)});
    EXPECT_TRUE(in->gamepadConnected()) << "the second pad plays on";
    EXPECT_TRUE(in->gamepadButton(GamepadButton::A));
    // Neither A nor the trigger was ever released by an event, so the cleared values come from the
    // removal alone.
    frame({pad(InputEventKind::GamepadRemoved, 2)});
    EXPECT_FALSE(in->gamepadConnected());
    EXPECT_FALSE(in->gamepadButton(GamepadButton::A));
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::RightTrigger), 0);
}

}  // namespace
