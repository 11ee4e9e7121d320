// Mouse and keyboard on level 1: which scheme plays, and window events (as
// the window reports them) reaching the stage's own handlers, with the touch
// controls hidden meanwhile and back at the first real touch.
#include <functional>

#include <gtest/gtest.h>

#include "app/ControlScheme.h"
#include "engine/desktop/InputFeed.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "game/settings/SchemeText.h"
#include "tests/game/stage/LevelOneSupport.h"

using namespace engine;
using app::Scheme;

namespace {

TEST(ControlScheme, TheStoredChoiceElseTheMouseUntilTheFirstTouch) {
    struct Case {
        int stored;
        bool mouse, touched;
        Scheme scheme;
    };
    const Case cases[] = {
        {0, true, false, Scheme::MouseKeyboard}, {0, true, true, Scheme::Touch},
        {0, false, false, Scheme::Touch},        {1, true, false, Scheme::Touch},
        {2, false, true, Scheme::MouseKeyboard}, {7, true, false, Scheme::MouseKeyboard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::chooseScheme(c.stored, c.mouse, c.touched), c.scheme)
            << c.stored << " " << c.mouse << " " << c.touched;
    // A pad in use plays whatever is stored.
    for (int stored : {0, 1, 2})
        EXPECT_EQ(app::chooseScheme(stored, true, true, true), Scheme::Gamepad) << stored;
}

InputEvent key(Key k, bool down) {
    InputEvent e;
    e.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    e.key = k;
    return e;
}

// A mouse button as the window reports it: a press, and for the left button
// also the mouse's finger.
std::vector<InputEvent> button(int id, bool down, Vec2 at = {640, 360}) {
    InputEvent e;
    e.kind = down ? InputEventKind::PointerDown : InputEventKind::PointerUp;
    e.id = id;
    e.position = at;
    std::vector<InputEvent> out{e};
    if (id == kLeftButton) {
        e.kind = down ? InputEventKind::TouchDown : InputEventKind::TouchUp;
        e.id = kMouseFingerId;
        out.push_back(e);
    }
    return out;
}

InputEvent motion(Vec2 d) {
    InputEvent e;
    e.kind = InputEventKind::PointerMove;
    e.position = {640, 360};
    e.delta = d;
    return e;
}

class MouseOnLevelOne : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Input* in = g.world().service<Input>();
    InputFeed feed;
    Gun* gun = nullptr;
    Animator* hands = nullptr;
    Joystick* stick = nullptr;

    void SetUp() override {
        g.world().addService(std::make_unique<app::ControlScheme>());
        in->setMousePresent(true);
        gametest::armLevelOne(g);
        gun = gametest::activeGun(g);
        hands = g.component<Animator>("Player/Fps Camera/FPS Hands prefab");
        stick = g.component<Joystick>("UI/HUD/Controlls/RunJoystick");
        ASSERT_TRUE(gun && hands && stick);
    }
    // One frame of window events, then a few more frames for the gun's physics steps.
    void send(const std::vector<InputEvent>& events, int frames = 1) {
        for (const InputEvent& e : events)
            feed.handle(e, *in);
        feed.endEvents(*in);
        g.frames(frames);
    }
    bool active(const std::string& path) { return g.object(path)->activeInHierarchy(); }
};

TEST_F(MouseOnLevelOne, TouchControlsGiveWayToACapturedCursorAndADot) {
    EXPECT_FALSE(active("UI/HUD/Controlls"));
    EXPECT_FALSE(active("UI/HUD/PauseButton"));
    EXPECT_TRUE(active("UI/HUD/CentreDot"));
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(in->cursorVisible());
    // The layout's own choices inside the group stay as the stage set them.
    EXPECT_TRUE(g.object("UI/HUD/Controlls/FireButtonR")->activeSelf());

    // The first finger on a touch screen brings the touch controls back.
    InputEvent finger;
    finger.kind = InputEventKind::TouchDown;
    finger.id = 7;
    finger.position = {900, 300};
    send({finger});
    EXPECT_TRUE(active("UI/HUD/Controlls"));
    EXPECT_TRUE(active("UI/HUD/PauseButton"));
    EXPECT_FALSE(active("UI/HUD/CentreDot"));
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(in->cursorVisible());
}

TEST_F(MouseOnLevelOne, ButtonsAndKeysRunTheStageHandlers) {
    send(button(kLeftButton, true), 12);
    send(button(kLeftButton, false));
    EXPECT_EQ(gun->shotsFired, 1) << "the left button fires once per press";

    // Held to aim: the sights stay up while the button is held, and the dot goes.
    send(button(kRightButton, true));
    EXPECT_TRUE(hands->getBool("aim"));
    EXPECT_FALSE(active("UI/HUD/CentreDot"));
    send({}, 5);
    EXPECT_TRUE(hands->getBool("aim"));
    send(button(kRightButton, false));
    EXPECT_FALSE(hands->getBool("aim"));
    EXPECT_TRUE(active("UI/HUD/CentreDot"));

    send({key(Key::W, true), key(Key::D, true)});
    EXPECT_EQ(stick->direction(), (Vec2{1, 1}));
    send({key(Key::W, false), key(Key::D, false)});
    EXPECT_FALSE(stick->hasOverride());

    int ammo = gun->ammoInMag;
    send({key(Key::R, true)});
    send({key(Key::R, false)}, 180);
    EXPECT_GT(gun->ammoInMag, ammo) << "R reloads";

    // Escape opens the in-game menu and frees the cursor; again closes it.
    send({key(Key::Escape, true)});
    EXPECT_EQ(g.world().timeScale(), 0.0);
    EXPECT_TRUE(active("UI/InGameMenu"));
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::None);
    int shots = gun->shotsFired;
    send({key(Key::Escape, false)});
    // A click beside the menu's buttons, with the pointer free.
    send(button(kLeftButton, true, {40, 40}), 5);
    send(button(kLeftButton, false, {40, 40}));
    EXPECT_EQ(gun->shotsFired, shots) << "a click on the menu fires nothing";
    send({key(Key::Escape, true)});
    EXPECT_EQ(g.world().timeScale(), 1.0);
    EXPECT_FALSE(active("UI/InGameMenu"));
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::Locked);
}

// Escape walks back out the way the player came: options, pause menu, stage.
TEST_F(MouseOnLevelOne, EscapeStepsOutOfTheOptionsAndThePauseMenu) {
    send({key(Key::Escape, true)});
    send({key(Key::Escape, false)});
    ASSERT_TRUE(active("UI/InGameMenu"));
    ASSERT_TRUE(g.tap("UI/InGameMenu/Options"));
    ASSERT_TRUE(active("UI/OptionPanel"));
    send({key(Key::Escape, true)});
    send({key(Key::Escape, false)});
    EXPECT_FALSE(active("UI/OptionPanel"));
    EXPECT_TRUE(active("UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 0.0);
    send({key(Key::Escape, true)});
    EXPECT_FALSE(active("UI/InGameMenu"));
    EXPECT_EQ(g.world().timeScale(), 1.0) << "the stage runs again";
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::Locked);
}

TEST_F(MouseOnLevelOne, MotionTurnsTheViewByTheStoredSensitivities) {
    Transform& player = g.object("Player")->transform();
    auto* look = g.component<MouseLook>("Player/Fps Camera");
    ASSERT_NE(look, nullptr);
    float yaw = player.eulerAngles().y;
    float pitch = look->xRotation;
    // The default look sensitivity 5.0: 100 pixels right turn 4 degrees.
    send({motion({100, 0})});
    EXPECT_NEAR(player.eulerAngles().y - yaw, 100 * 5.0f * app::ControlScheme::kDegreesPerPixel,
                1e-3);
    // Up looks up (a negative pitch).
    send({motion({0, 50})});
    EXPECT_NEAR(look->xRotation - pitch, -50 * 5.0f * app::ControlScheme::kDegreesPerPixel, 1e-3);
    // Down the sights the sights' sensitivity (2.0) turns it.
    send(button(kRightButton, true), 30);
    ASSERT_TRUE(hands->getBool("aim"));
    yaw = player.eulerAngles().y;
    send({motion({100, 0})});
    EXPECT_NEAR(player.eulerAngles().y - yaw, 100 * 2.0f * app::ControlScheme::kDegreesPerPixel,
                1e-3);
}

InputEvent pad(InputEventKind kind, int control = 0, float value = 0) {
    InputEvent e;
    e.kind = kind;
    e.id = 4;
    e.control = control;
    e.delta = {value, 0};
    return e;
}

TEST_F(MouseOnLevelOne, APadPluggedInPlaysFromItsFirstPressUntilAKeyOrAFingerOrItsUnplugging) {
    auto* scheme = g.world().service<app::ControlScheme>();
    const int leftY = static_cast<int>(GamepadAxis::LeftY);
    const int fire = static_cast<int>(GamepadAxis::RightTrigger);
    send({pad(InputEventKind::GamepadAdded)});
    EXPECT_EQ(scheme->active(), Scheme::MouseKeyboard) << "a pad lying there plays nothing";
    send({pad(InputEventKind::GamepadAxis, leftY, 1)});
    EXPECT_EQ(scheme->active(), Scheme::Gamepad);
    EXPECT_EQ(stick->direction(), (Vec2{0, 1})) << "the left stick is the joystick's values";
    EXPECT_FALSE(active("UI/HUD/Controlls"));
    send({pad(InputEventKind::GamepadAxis, leftY, 0.1f)});
    EXPECT_FALSE(stick->hasOverride()) << "a stick near the middle walks nothing";
    send({pad(InputEventKind::GamepadAxis, fire, 1)}, 12);
    send({pad(InputEventKind::GamepadAxis, fire, 0)});
    EXPECT_EQ(gun->shotsFired, 1);

    send({key(Key::W, true)});
    EXPECT_EQ(scheme->active(), Scheme::MouseKeyboard) << "a key takes the keyboard back";
    send({key(Key::W, false)});
    const int x = static_cast<int>(GamepadButton::X);
    send({pad(InputEventKind::GamepadButtonDown, x)});
    send({pad(InputEventKind::GamepadButtonUp, x)});
    EXPECT_EQ(scheme->active(), Scheme::Gamepad);
    InputEvent finger;
    finger.kind = InputEventKind::TouchDown;
    finger.id = 7;
    finger.position = {900, 300};
    send({finger});
    EXPECT_EQ(scheme->active(), Scheme::Touch);
    EXPECT_TRUE(active("UI/HUD/Controlls")) << "a finger brings the touch controls back";

    send({pad(InputEventKind::GamepadButtonDown, x)});
    EXPECT_EQ(scheme->active(), Scheme::Gamepad);
    send({pad(InputEventKind::GamepadRemoved)});
    EXPECT_EQ(scheme->active(), Scheme::Touch) << "unplugged, the scheme before it plays";
    EXPECT_TRUE(active("UI/HUD/Controlls"));
}

TEST(ControlScheme, StoredOptionsAimByTogglingHideTheDotAndChooseTouch) {
    gametest::GameWorld g;
    g.world().addService(std::make_unique<app::ControlScheme>());
    Input* in = g.world().service<Input>();
    g.load("MainMenu5");
    g.frames(1);
    g.prefs().set(pref::MouseAimToggle, 2);
    g.prefs().set(pref::CentreDot, 1);
    // Headless there is no mouse; the stored choice plays mouse and keyboard anyway.
    g.prefs().set(pref::ControlScheme, 2);
    gametest::armLevelOne(g);
    auto* hands = g.component<Animator>("Player/Fps Camera/FPS Hands prefab");
    EXPECT_FALSE(g.object("UI/HUD/Controlls")->activeInHierarchy());
    EXPECT_FALSE(g.object("UI/HUD/CentreDot")->activeInHierarchy()) << "the dot is turned off";
    auto click = [&] {
        in->setMouseButton(kMouseRight, true);
        g.frames(1);
        in->setMouseButton(kMouseRight, false);
        g.frames(1);
    };
    click();
    EXPECT_TRUE(hands->getBool("aim")) << "a press and release raises the sights and they stay";
    g.frames(10);
    EXPECT_TRUE(hands->getBool("aim"));
    click();
    EXPECT_FALSE(hands->getBool("aim")) << "the next press lowers them";

    // The stored touch choice wins over the mouse.
    g.prefs().set(pref::ControlScheme, 1);
    in->setMousePresent(true);
    gametest::startLevelOne(g);
    EXPECT_TRUE(g.object("UI/HUD/Controlls")->activeInHierarchy());
    EXPECT_EQ(in->cursorLockState(), CursorLockMode::None);
    // A keyboard beside a touch screen: Escape still opens and closes the in-game menu.
    for (double scale : {0.0, 1.0}) {
        in->setKey(keys::kEscape, true);
        g.frames(1);
        in->setKey(keys::kEscape, false);
        g.frames(1);
        EXPECT_EQ(g.world().timeScale(), scale);
    }
}

// The tutorial with the control scheme at work, and window events sent as the window sends them.
class OnTheTutorial : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Input* in = g.world().service<Input>();
    InputFeed feed;

    // The menu's first run, what the store should hold besides, and the tutorial's start.
    void start(const std::function<void(PreferenceStore&)>& store = {}) {
        g.world().addService(std::make_unique<app::ControlScheme>());
        g.load("MainMenu5");
        g.frames(1);
        if (store) store(g.prefs());
        g.load("Tutorial");
        g.frames(2);
    }
    void send(const InputEvent& e, int frames = 1) {
        feed.handle(e, *in);
        feed.endEvents(*in);
        g.frames(frames);
    }
};

// The tutorial's hints speak of the controls that play: the touch words, the mouse and
// keys with the player's own keys, or the gamepad; a change of controls rewrites them,
// the hints still hidden included.
TEST_F(OnTheTutorial, TheHintsNameTheControlsThatPlay) {
    in->setMousePresent(true);
    start([](PreferenceStore& p) { p.set(pref::BindForward, static_cast<int>('z')); });
    auto text = [&](const char* path) { return g.component<Text>(path)->text; };
    struct Case {
        const char* controls;
        const char* walk;  // the hint up at the start
        const char* fire;  // a hint not up yet
        const char* goOn;
    };
    const Case cases[] = {
        {"mouse and keys", "Walk with Z A S D.",
         "Press LEFT MOUSE to shoot. The centre scores most.", "Click to go on"},
        {"gamepad", "Push the left stick to walk.",
         "Pull the right trigger to shoot. The centre scores most.", "Press A to go on"},
        {"touch", nullptr, "Tap FIRE to shoot. The centre scores most.", "Tap to go on"},
    };
    for (const Case& c : cases) {
        if (std::string(c.controls) == "gamepad") {
            send(pad(InputEventKind::GamepadAdded));
            send(pad(InputEventKind::GamepadAxis, static_cast<int>(GamepadAxis::LeftY), 1));
        } else if (std::string(c.controls) == "touch") {
            send(pad(InputEventKind::GamepadAxis, static_cast<int>(GamepadAxis::LeftY), 0));
            InputEvent finger;
            finger.kind = InputEventKind::TouchDown;
            finger.id = 7;
            finger.position = {900, 300};
            send(finger);
        }
        // The finger that brings touch back also taps the first hint away.
        if (c.walk) {
            EXPECT_EQ(text("Hints/Walk"), c.walk) << c.controls;
        }
        EXPECT_EQ(text("Hints/Fire"), c.fire) << c.controls;
        EXPECT_EQ(text("Hints/Fire/TapToGoOn"), c.goOn) << c.controls;
    }
}

// Words that name a key put the bound key's name in; a name that is no action stays as written.
TEST(ControlScheme, BoundKeysFillTheWordsAndUnknownNamesStay) {
    gametest::GameWorld g;
    g.prefs().set(pref::BindReload, static_cast<int>(keys::kSpace));
    EXPECT_EQ(withBoundKeys("Press {Reload} or {Nothing}, then {Aim}{", g.prefs()),
              "Press SPACE or {Nothing}, then RIGHT MOUSE{");
    EXPECT_EQ(withBoundKeys("", g.prefs()), "");
}

// With a gamepad, the A that takes the start area's hint away presses nothing behind it; the
// next A presses SHOOTER READY, as the hint says.
TEST_F(OnTheTutorial, APadsATakesAHintAwayAndPressesNoButtonBehindIt) {
    start();
    const int a = static_cast<int>(GamepadButton::A);
    send(pad(InputEventKind::GamepadAdded), 2);
    // The walking lesson's two hints, taken away with A.
    for (int i = 0; i < 2; ++i) {
        send(pad(InputEventKind::GamepadButtonDown, a), 2);
        send(pad(InputEventKind::GamepadButtonUp, a), 2);
    }
    ASSERT_EQ(g.world().timeScale(), 1);
    gametest::placePlayer(g, gametest::kInStartArea);
    g.frames(3);
    ASSERT_EQ(g.world().timeScale(), 0) << "the start area's hint is up";
    ASSERT_TRUE(g.object("UI/HUD/ShooterReady")->activeInHierarchy());
    send(pad(InputEventKind::GamepadButtonDown, a), 2);
    send(pad(InputEventKind::GamepadButtonUp, a), 2);
    EXPECT_EQ(g.world().timeScale(), 1) << "the hint is gone";
    EXPECT_TRUE(g.object("UI/HUD/ShooterReady")->activeInHierarchy()) << "nothing was pressed";
    send(pad(InputEventKind::GamepadButtonDown, a), 2);
    send(pad(InputEventKind::GamepadButtonUp, a), 2);
    EXPECT_FALSE(g.object("UI/HUD/ShooterReady")->activeInHierarchy()) << "the next A readies";
}

}  // namespace
