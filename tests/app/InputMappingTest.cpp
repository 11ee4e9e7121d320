// Window events to engine input events, with made-up SDL events and no
// window: the mouse as pointer and finger, real touches, keys, and the
// letterboxed logical screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/desktop/SdlEvents.h"

using namespace engine;

namespace {

// Positions are window pixels with y growing downwards, as SDL gives them. The which argument
// names the source device: 0 is an ordinary mouse here, and SDL_TOUCH_MOUSEID marks SDL's own
// mouse copy of a touch.
SDL_Event mouseButton(bool down, uint8_t button, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Here state is the mask of buttons held during the motion, not a single button; it is what tells
// a drag from a hover.
SDL_Event mouseMotion(int x, int y, int dx, int dy, uint32_t state, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.state = state;
    e.motion.which = which;
    return e;
}

// Unlike mouse positions, x and y are fractions of the window from 0 to 1. A touchId of
// SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse; the default 7 is just some other
// device.
SDL_Event finger(uint32_t type, int64_t id, float x, float y, int64_t touchId = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touchId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in, the key's place on the keyboard. The keycode, which depends on
// the layout, stays zero, so a mapping that used it would fail.
SDL_Event key(bool down, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The default window has the size of the logical screen, so the scale is 1 with no bars, and a
// test that does not name a window sees only the flip of y.
std::vector<InputEvent> translate(const SDL_Event& e,
                                  EventWindow w = EventWindow::ofSize(1280, 720)) {
    InputEvents out = translateEvent(e, w);
    return {out.begin(), out.end()};
}

// The scale is the smaller of width / 1280 and height / 720, and the space left over is split
// evenly. For 1280 x 1024 that is the smaller of 1 and 1.42, so the picture is 720 high with bars
// of (1024 - 720) / 2 = 152.
TEST(LogicalScreen, LetterboxKeepsTheShapeAndTheCorners) {
    struct Case {
        int w, h;
        Letterbox expected;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720, 1.0f}},    {1920, 1080, {0, 0, 1920, 1080, 1.5f}},
        {2560, 720, {640, 0, 1280, 720, 1.0f}},   // bars left and right
        {1280, 1024, {0, 152, 1280, 720, 1.0f}},  // bars above and below
        {640, 360, {0, 0, 640, 360, 0.5f}},
    };
    for (const Case& c : cases) {
        // Adds the window size to any failure below, since the checks themselves do not show which
        // case they belong to.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox b = fitLogicalScreen(c.w, c.h);
        EXPECT_EQ(b.x, c.expected.x);
        EXPECT_EQ(b.y, c.expected.y);
        EXPECT_EQ(b.width, c.expected.width);
        EXPECT_EQ(b.height, c.expected.height);
        EXPECT_FLOAT_EQ(b.scale, c.expected.scale);
        // The picture's top-left window corner is the logical top-left, and
        // its bottom-right the logical bottom-right (origin bottom left).
        Vec2 topLeft = windowToLogical(b, {float(b.x), float(b.y)});
        Vec2 bottomRight = windowToLogical(b, {float(b.x + b.width), float(b.y + b.height)});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        // The top of the window is y = 720 and not 0, because the logical screen counts upwards
        // from the bottom.
        EXPECT_NEAR(topLeft.y, 720, 1e-3);
        EXPECT_NEAR(bottomRight.x, 1280, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    }
}

TEST(InputMapping, TheMouseIsThePointerAndTheLeftButtonAFinger) {
    auto down = translate(mouseButton(true, SDL_BUTTON_LEFT, 320, 180));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].kind, InputEventKind::PointerDown);
    EXPECT_EQ(down[0].id, kLeftButton);
    // The window's y of 180 from the top becomes 720 - 180 = 540 from the bottom. Both events must
    // carry the same place, or pointer and finger would disagree.
    EXPECT_EQ(down[0].position, Vec2(320, 540));
    EXPECT_EQ(down[1].kind, InputEventKind::TouchDown);
    EXPECT_EQ(down[1].id, kMouseFingerId);
    EXPECT_EQ(down[1].position, Vec2(320, 540));

    // Dragging with the left button moves the finger; plain motion only the pointer.
    auto drag = translate(mouseMotion(330, 170, 10, -10, SDL_BUTTON_LMASK));
    ASSERT_EQ(drag.size(), 2u);
    EXPECT_EQ(drag[0].kind, InputEventKind::PointerMove);
    // The motion flips along with the position: 10 pixels up is -10 in the window and +10 on the
    // logical screen.
    EXPECT_EQ(drag[0].delta, Vec2(10, 10));
    EXPECT_EQ(drag[1].kind, InputEventKind::TouchMove);
    EXPECT_EQ(drag[1].id, kMouseFingerId);
    auto hover = translate(mouseMotion(330, 170, 1, 0, 0));
    // No button is in the mask, so there is no finger to move.
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].kind, InputEventKind::PointerMove);

    auto up = translate(mouseButton(false, SDL_BUTTON_LEFT, 330, 170));
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].kind, InputEventKind::PointerUp);
    EXPECT_EQ(up[1].kind, InputEventKind::TouchUp);

    // Other buttons are pointer buttons only.
    auto right = translate(mouseButton(true, SDL_BUTTON_RIGHT, 10, 10));
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].id, kRightButton);
    auto middle = translate(mouseButton(true, SDL_BUTTON_MIDDLE, 10, 10));
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].id, kMiddleButton);
}

// A touch has to reach the game once, whether it came from a screen or from the mouse. The mapping
// makes a finger from the left button itself, so the duplicates SDL can send in either direction
// must give no event at all.
TEST(InputMapping, RealTouchesAreTouchesAndNothingCountsTwice) {
    EventWindow w = EventWindow::ofSize(1920, 1080);
    auto d = translate(finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f), w);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, InputEventKind::TouchDown);
    // The finger's id passes through unchanged; giving out small numbers is left to InputFeed.
    EXPECT_EQ(d[0].id, 42);
    EXPECT_NEAR(d[0].position.x, 320, 1e-3);
    // Here the scale is 1.5: 0.25 * 1920 / 1.5 = 320, and 0.75 * 1080 / 1.5 = 540 from the top,
    // which is 180 from the bottom.
    EXPECT_NEAR(d[0].position.y, 180, 1e-3);
    EXPECT_EQ(translate(finger(SDL_FINGERMOTION, 42, 0.3f, 0.7f), w)[0].kind,
              InputEventKind::TouchMove);
    EXPECT_EQ(translate(finger(SDL_FINGERUP, 42, 0.3f, 0.7f), w)[0].kind, InputEventKind::TouchUp);
    // SDL's mouse copies of touches, and its touch copies of the mouse, are dropped.
    EXPECT_TRUE(translate(mouseButton(true, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(translate(mouseMotion(5, 5, 1, 1, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)).empty());
}

TEST(InputMapping, PositionsLandOnTheLogicalScreenWhateverTheWindow) {
    // A wide window: the picture sits between bars 640 pixels wide.
    EventWindow wide = EventWindow::ofSize(2560, 720);
    // The bottom-left corner of the picture, at the inner edge of the left bar, is the logical
    // origin.
    EXPECT_EQ(translate(mouseButton(true, SDL_BUTTON_LEFT, 640, 720), wide)[0].position,
              Vec2(0, 0));
    EXPECT_EQ(translate(mouseButton(true, SDL_BUTTON_LEFT, 1920, 0), wide)[0].position,
              Vec2(1280, 720));
    // A press on a bar lies outside the logical screen, where no control is.
    EXPECT_LT(translate(mouseButton(true, SDL_BUTTON_LEFT, 100, 300), wide)[0].position.x, 0);
    // A doubled window halves the motion, in logical pixels.
    EventWindow big = EventWindow::ofSize(2560, 1440);
    auto m = translate(mouseMotion(1280, 720, 20, 40, 0), big);
    EXPECT_EQ(m[0].position, Vec2(640, 360));
    // Motion is divided by the scale of 2 and flipped in y, but the offset of the bars plays no
    // part in it, as it does for a position.
    EXPECT_EQ(m[0].delta, Vec2(10, -20));
}

// The pairs take both ends of the letter, digit and function key groups, so a range that is
// shifted or one short shows up. Digit 0 has its own row because SDL numbers it after 9, and both
// Enter keys share one result.
TEST(InputMapping, KeysByPlaceAndWindowEvents) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_UP, Key::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        auto d = translate(key(true, c.code));
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].kind, InputEventKind::KeyDown);
        EXPECT_EQ(d[0].key, c.key);
        EXPECT_EQ(translate(key(false, c.code))[0].kind, InputEventKind::KeyUp);
    }
    // A key that the engine has no name for gives no event, not one with Key::Unknown.
    EXPECT_TRUE(translate(key(true, SDL_SCANCODE_KP_PLUS)).empty());
    // Repeats are passed on with a mark and not dropped, because a held erase key has to go on
    // erasing; the receiver decides what to do with them.
    EXPECT_TRUE(translate(key(true, SDL_SCANCODE_W, true))[0].repeat);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translate(quit)[0].kind, InputEventKind::Quit);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this event SDL puts the new width and height in data1 and data2. They travel in the
    // position field, and being a size and not a place they are neither flipped nor scaled.
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    auto r = translate(resize);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, InputEventKind::WindowResized);
    EXPECT_EQ(r[0].position, Vec2(800, 600));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // With a flipped wheel SDL reports the opposite sign, so 1.5 has to come out as -1.5. The
    // fraction shows that the precise value is used and not the whole steps.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(translate(wheel)[0].delta, Vec2(0, -1.5f));
}

// Typed text for a focused text field, as SDL sends it: UTF-8 in its own event.
TEST(InputMapping, TypedTextComesWholeAndCutAtTheEventsSize) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Four bytes for three letters, as the last one takes two in UTF-8. They must come through
    // unchanged.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Zo\xC3\xAB");
    auto t = translate(e);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].kind, InputEventKind::TextInput);
    EXPECT_STREQ(t[0].text.data(), "Zo\xC3\xAB");
    // SDL's longest text fills all 31 bytes; ours keeps the end mark.
    std::memset(e.text.text, 'a', sizeof e.text.text - 1);
    // The array holds 32 bytes: 31 letters and the end mark that the memset left room for. All 31
    // must arrive, so the engine's buffer has to be at least as large.
    e.text.text[sizeof e.text.text - 1] = '\0';
    EXPECT_EQ(std::string(translate(e)[0].text.data()).size(), 31u);
}

}  // namespace

namespace {

// Each case builds one SDL event and expects one engine event, with the number of the axis or
// button in control and, for an axis, the value in delta.x. InputFeed reads the same two fields.
TEST(InputMapping, ControllerSticksTriggersAndButtonsInTheGamesTerms) {
    struct AxisCase {
        uint8_t axis;
        int16_t raw;
        engine::GamepadAxis want;
        float value;
    };
    // SDL's raw range is uneven, from -32768 to 32767, while the game expects -1 to 1. The
    // vertical axes also change sign, since SDL counts down as positive: 16384 on RIGHTY is about
    // half way down and becomes -0.5.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, engine::GamepadAxis::LeftX, 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, engine::GamepadAxis::LeftX, -1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, engine::GamepadAxis::LeftY, 1},  // pushed away: up
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, engine::GamepadAxis::RightY, -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, engine::GamepadAxis::RightTrigger, 1},
    };
    for (const AxisCase& c : axes) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        // The controller's instance id becomes the event's id, by which InputFeed keeps several
        // pads apart.
        e.caxis.which = 3;
        e.caxis.axis = c.axis;
        e.caxis.value = c.raw;
        auto got = translate(e);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, InputEventKind::GamepadAxis);
        EXPECT_EQ(got[0].id, 3);
        EXPECT_EQ(got[0].control, static_cast<int>(c.want));
        // The tolerance covers the rounding of the raw steps: 16384 / 32767 is 0.50002, not
        // exactly a half.
        EXPECT_NEAR(got[0].delta.x, c.value, 1e-4f) << int(c.axis) << " " << c.raw;
    }
    const std::pair<uint8_t, engine::GamepadButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, engine::GamepadButton::A},
        {SDL_CONTROLLER_BUTTON_X, engine::GamepadButton::X},
        {SDL_CONTROLLER_BUTTON_START, engine::GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, engine::GamepadButton::Back},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::GamepadButton::DpadRight},
    };
    // Releases are used for the table; the button's number is looked up in the same field as for a
    // press.
    for (auto [sdl, want] : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = sdl;
        auto got = translate(e);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, InputEventKind::GamepadButtonUp);
        EXPECT_EQ(got[0].control, static_cast<int>(want));
    }
    SDL_Event guide{};
    guide.type = SDL_CONTROLLERBUTTONDOWN;
    guide.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
    EXPECT_TRUE(translate(guide).empty()) << "the system's own button is not the game's";
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal, SDL's which is the instance id that the axis and button events carry as well,
    // so the pad that left can be matched with what it was holding.
    removed.cdevice.which = 3;
    ASSERT_EQ(translate(removed).size(), 1u);
    EXPECT_EQ(translate(removed)[0].kind, InputEventKind::GamepadRemoved);
}

}  // namespace
