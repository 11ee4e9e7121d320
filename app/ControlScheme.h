// The two ways to play a stage: the phone's touch controls (joystick, drag to
// look, on-screen buttons) and, at a desktop, mouse and keyboard. With mouse
// and keyboard the cursor is captured while playing, mouse motion turns the
// view through the look component, left fires, right aims (held, or pressed
// to toggle when the player stored that), R reloads, W A S D walk, F or Enter
// presses "shooter ready" while it is shown, E the end-of-stage button while
// it is shown, and Escape opens the in-game menu (and closes it again, or
// steps back from its options to it), which frees the cursor. Every action runs the handler the
// on-screen button runs. The touch controls are hidden then, and a centre dot marks where a shot
// from the hip goes.
//
// Runs in the frame's input step (step 4), after the Input service has made
// the frame's keys, buttons and mouse motion current.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

class ButtonManager;
class MouseLook;
class SettingsManager;

namespace app {

enum class Scheme { Touch, MouseKeyboard };

// The scheme that plays: the stored setting (1 touch, 2 mouse and keyboard),
// and where none is stored the mouse until a finger touches a touch screen.
Scheme chooseScheme(int stored, bool mousePresent, bool touchscreenUsed);

class ControlScheme : public engine::Service {
public:
    // Degrees the view turns per pixel of mouse motion for each unit of the
    // stored sensitivity: the default 5.0 gives 0.04 degrees, a full turn for
    // about 25 cm of a common 800-dot mouse, as desktop shooters tend to.
    static constexpr float kDegreesPerPixel = 0.008f;
    // The centre dot's side, in screen pixels.
    static constexpr float kDotSize = 6;

    void input(engine::World& world) override;

    Scheme active() const { return active_; }

private:
    void findStage(engine::World& w);
    void readSettings(engine::World& w);
    void showControls();
    void play(engine::World& w, engine::Input& in);
    void captureCursor(engine::Input& in, bool capture);
    bool aiming() const;

    Scheme active_ = Scheme::Touch;
    // The stage's controls were shown or hidden for the active scheme.
    bool applied_ = false;
    bool captured_ = false;
    bool walking_ = false;
    // The scene looked at last, and whether it had a stage's interface.
    const engine::Scene* scene_ = nullptr;
    bool onStage_ = false;
    int storedScheme_ = 0;
    int aimToggle_ = 0;
    int centreDot_ = 0;
    engine::Ref<ButtonManager> buttons_;
    engine::Ref<MouseLook> look_;
    engine::Ref<engine::Animator> hands_;
    engine::Ref<engine::Joystick> joystick_;
    engine::Ref<engine::GameObject> controls_, pauseButton_, shooterReady_, endStage_, inGameMenu_,
        dot_;
    engine::Ref<SettingsManager> optionPanel_;
};

}  // namespace app
