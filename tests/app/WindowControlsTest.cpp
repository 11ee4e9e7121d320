// The window's own controls on a private Xvfb: a gamepad plugged in through
// SDL (a virtual one, as no real pad is at hand) reaching the game's input,
// F11 and Alt+Enter toggling fullscreen without the game seeing the keys, and
// the window's place put back, kept on a display and within sane sizes.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/InputFeed.h"
#include "engine/input/Input.h"
#include "tests/app/DisplaySupport.h"

using namespace engine;

namespace {

class WindowControlsTest : public ::testing::Test {
protected:
    // The app is built with the fixture, before the services are added here, so in can only be
    // fetched at this point and stays null until then.
    void SetUp() override {
        log().setEcho(false);
        addHeadlessServices(world);
        in = world.service<Input>();
    }
    // A failed assertion leaves only this helper and not the test that called it, so the test runs
    // on and its own checks fail too.
    void open() { ASSERT_EQ(apptest::openHiddenWindow(app), ""); }
    void frame() { app.frame(1.0 / 60); }
    // Queues a key event as SDL would deliver it. Only the scancode, modifiers and state are
    // filled in, and nothing reaches the app before the next frame().
    void pushKey(SDL_Scancode code, Uint16 mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    World world;
    // Declared after world because it is built from it, which also means it is destroyed first,
    // while world still stands.
    DesktopApp app{world};
    Input* in = nullptr;
};

TEST_F(WindowControlsTest, AVirtualGamepadPluggedInPlaysThroughTheGamesInputAndLetsGoWhenPulled) {
    NEED_DISPLAY();
    // A hidden window never has the focus, and SDL keeps a pad's presses from
    // a window without it, as a player would want.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    open();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The virtual button and axis calls take an opened joystick, not the device index, so the test
    // holds a handle of its own.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    frame();
    frame();
    EXPECT_TRUE(in->gamepadConnected()) << "plugged in, the pad is announced";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // SDL counts down as positive, so full up is -32768 and has to arrive as +1. The range is
    // lopsided: dividing by 32767 alone would give about 1.00003, while the trigger's 32767 below
    // must also come out as 1.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    frame();
    EXPECT_TRUE(in->gamepadButton(GamepadButton::A));
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::LeftY), 1) << "pushed away is up";
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::RightTrigger), 1);
    SDL_JoystickClose(stick);
    // Detaching takes the device index from the attach call, which still fits because no other pad
    // has come or gone since.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frame();
    frame();
    EXPECT_FALSE(in->gamepadConnected());
    EXPECT_FALSE(in->gamepadButton(GamepadButton::A)) << "pulled out, nothing stays held";
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::RightTrigger), 0);
}

TEST_F(WindowControlsTest, F11AndAltEnterToggleFullscreenAndTheGameNeverSeesThem) {
    NEED_DISPLAY();
    open();
    pushKey(SDL_SCANCODE_F11, KMOD_NONE, true);
    frame();
    EXPECT_TRUE(app.fullscreen());
    // If the release toggled as well, the window would be back out of fullscreen here and
    // Alt+Enter below would enter it instead of leaving it.
    pushKey(SDL_SCANCODE_F11, KMOD_NONE, false);
    frame();
    EXPECT_FALSE(in->keyDown(InputFeed::keyCode(Key::F11)));
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT, true);
    frame();
    EXPECT_FALSE(app.fullscreen());
    EXPECT_FALSE(in->keyDown(keys::kReturn)) << "Alt+Enter readies no shooter";
    // Both events wait in the queue for one frame and are handled in order, so the plain press
    // must count although the Alt press before it was kept from the game.
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT, false);
    pushKey(SDL_SCANCODE_RETURN, KMOD_NONE, true);
    frame();
    EXPECT_TRUE(in->keyDown(keys::kReturn)) << "Enter alone is the game's";
    EXPECT_FALSE(app.fullscreen());
}

TEST_F(WindowControlsTest, APlaceIsPutBackKeptOnADisplayAndWithinSaneSizes) {
    NEED_DISPLAY();
    open();
    app.setPlace({40, 30, 1000, 600, false});
    frame();
    WindowPlace p = app.place();
    EXPECT_EQ(p.width, 1000);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(app.windowWidth(), 1000) << "the logical screen is fitted to the new size";
    EXPECT_FALSE(p.fullscreen);

    // Both coordinates and both sizes are out of range at once: width 5 is raised to 320 and
    // height 100000 is cut to 16384.
    app.setPlace({-90000, 90000, 5, 100000, false});
    frame();
    p = app.place();
    EXPECT_EQ(p.width, 320) << "too small a window is made usable";
    EXPECT_EQ(p.height, 16384);
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    EXPECT_GT(p.x, -90000) << "a place off every display is not taken";

    // Size and fullscreen come in one call, so the 800 by 450 must be remembered although the
    // window itself covers the display.
    app.setPlace({40, 30, 800, 450, true});
    frame();
    EXPECT_TRUE(app.fullscreen());
    p = app.place();
    EXPECT_EQ(p.width, 800) << "fullscreen keeps the windowed size for the way back";
    EXPECT_TRUE(p.fullscreen);
    app.setFullscreen(false);
    frame();
    EXPECT_EQ(app.place().width, 800);
}

}  // namespace
