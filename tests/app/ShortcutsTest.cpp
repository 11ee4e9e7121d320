// The desktop shortcuts: which press each key and mouse button stands for,
// the walking keys held together, and on an armed level 1 that Space, R, the
// right mouse button, Escape (twice) and W press the stage's own buttons and joystick.
#include <gtest/gtest.h>

#include "app/Shortcuts.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Joystick.h"
#include "tests/game/stage/LevelOneSupport.h"

using namespace engine;
using app::ShortcutPress;

namespace {

InputEvent keyEvent(Key key, bool down, bool repeat = false) {
    InputEvent e;
    e.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    e.key = key;
    e.repeat = repeat;
    return e;
}

// The button number travels in the event's id; key keeps its default, so the table test below
// prints that default for mouse cases.
InputEvent mouseDown(int button) {
    InputEvent e;
    e.kind = InputEventKind::PointerDown;
    e.id = button;
    return e;
}

TEST(Shortcuts, EachKeyAndButtonPressesItsControl) {
    struct Case {
        InputEvent event;
        ShortcutPress press;
    };
    const Case cases[] = {
        {keyEvent(Key::Space, true), ShortcutPress::Fire},
        {keyEvent(Key::R, true), ShortcutPress::Reload},
        {keyEvent(Key::Escape, true), ShortcutPress::Menu},
        {mouseDown(kRightButton), ShortcutPress::Aim},
        // The left button is the mouse's finger on the screen, not a shortcut.
        {mouseDown(kLeftButton), ShortcutPress::None},
        {keyEvent(Key::Space, true, true), ShortcutPress::None},
        {keyEvent(Key::Space, false), ShortcutPress::None},
        {keyEvent(Key::W, true), ShortcutPress::None},
        {keyEvent(Key::Q, true), ShortcutPress::None},
    };
    for (const Case& c : cases) {
        // A new object for each case, so a key held in one case cannot affect the next.
        app::Shortcuts s;
        EXPECT_EQ(s.handle(c.event), c.press) << static_cast<int>(c.event.key);
    }
}

TEST(Shortcuts, WalkingKeysHeldTogetherAddUpAndLettingGoStops) {
    app::Shortcuts s;
    s.handle(keyEvent(Key::W, true));
    s.handle(keyEvent(Key::D, true));
    // x is positive to the right and y is positive forward, and the two are added without scaling
    // the diagonal to length 1.
    EXPECT_EQ(s.walk(), (Vec2{1, 1}));
    s.handle(keyEvent(Key::S, true));
    EXPECT_EQ(s.walk(), (Vec2{1, 0})) << "forward and back cancel";
    // D is let go before A goes down, otherwise the two would cancel to x = 0. W and S are both
    // still held, so y stays 0.
    s.handle(keyEvent(Key::D, false));
    s.handle(keyEvent(Key::A, true));
    EXPECT_EQ(s.walk(), (Vec2{-1, 0}));
    InputEvent lost;
    lost.kind = InputEventKind::FocusLost;
    // No key-up events follow here, so the one focus event has to clear A, W and S together.
    s.handle(lost);
    EXPECT_EQ(s.walk(), (Vec2{0, 0})) << "keys let go in another window stay held otherwise";
}

TEST(Shortcuts, OnTheStageTheyPressTheOnScreenButtons) {
    gametest::GameWorld g;
    gametest::armLevelOne(g);
    Gun* gun = gametest::activeGun(g);
    auto* hands = g.component<Animator>("Player/Fps Camera/FPS Hands prefab");
    auto* stick = g.component<Joystick>("UI/HUD/Controlls/RunJoystick");
    ASSERT_TRUE(gun && hands && stick);
    app::Shortcuts s;

    s.apply({keyEvent(Key::Space, true)}, g.world());
    // The press only starts the shot; the world has to run for a moment before the gun counts it.
    g.seconds(0.2);
    EXPECT_EQ(gun->shotsFired, 1) << "Space runs the fire button's handler";

    // Compared with the state before the click, so the test does not depend on whether the sights
    // start up or down.
    bool aimed = hands->getBool("aim");
    s.apply({mouseDown(kRightButton)}, g.world());
    EXPECT_NE(hands->getBool("aim"), aimed) << "the right button toggles the sights";

    s.apply({keyEvent(Key::W, true)}, g.world());
    EXPECT_TRUE(stick->hasOverride());
    EXPECT_EQ(stick->vertical(), 1.0f);
    g.frames(1);
    // Releasing the last walking key must remove the override altogether, not leave one of zero,
    // so that the stick answers to touches again.
    s.apply({keyEvent(Key::W, false)}, g.world());
    EXPECT_FALSE(stick->hasOverride());

    // Taken after the shot above, because the count has to rise and a full magazine would leave no
    // room for that.
    int ammo = gun->ammoInMag;
    s.apply({keyEvent(Key::R, true)}, g.world());
    g.seconds(3);
    EXPECT_GT(gun->ammoInMag, ammo) << "R reloads";

    s.apply({keyEvent(Key::Escape, true)}, g.world());
    EXPECT_EQ(g.world().timeScale(), 0.0) << "Escape opens the in-game menu, which pauses";
    // The key goes up between the two presses, as on a real keyboard, so the second counts as a
    // new press and not as one held down.
    s.apply({keyEvent(Key::Escape, false)}, g.world());
    s.apply({keyEvent(Key::Escape, true)}, g.world());
    // No frame is run between the press and this check: the menu's handler takes effect within
    // apply itself.
    EXPECT_EQ(g.world().timeScale(), 1.0) << "Escape again resumes";
    EXPECT_FALSE(g.object("UI/InGameMenu")->activeSelf());
}

// Escape walks back out the way the player came: options, pause menu, stage.
TEST(Shortcuts, EscapeStepsOutOfTheOptionsAndThePauseMenu) {
    gametest::GameWorld g;
    gametest::startLevelOne(g);
    app::Shortcuts s;
    // Asks for the state in the hierarchy, so an object that is active itself but sits under a
    // hidden parent counts as not shown.
    auto shown = [&](const char* path) { return g.object(path)->activeInHierarchy(); };
    s.apply({keyEvent(Key::Escape, true)}, g.world());
    g.frames(1);
    ASSERT_TRUE(shown("UI/InGameMenu"));
    ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
    ASSERT_TRUE(shown("UI/OptionPanel"));
    // Both events go in one batch and are handled in order, the release first, so Escape is free
    // to be pressed again.
    s.apply({keyEvent(Key::Escape, false), keyEvent(Key::Escape, true)}, g.world());
    g.frames(1);
    EXPECT_FALSE(shown("UI/OptionPanel"));
    EXPECT_TRUE(shown("UI/InGameMenu"));
    // The first Escape closes just the options panel, and time stays stopped because the pause
    // menu is still up. Only the next one lets the stage run.
    EXPECT_EQ(g.world().timeScale(), 0.0);
    s.apply({keyEvent(Key::Escape, false), keyEvent(Key::Escape, true)}, g.world());
    g.frames(1);
    EXPECT_FALSE(shown("UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 1.0) << "the stage runs again";
}

}  // namespace
