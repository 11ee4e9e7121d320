// The ways to play a stage: the phone's touch controls (joystick, drag to
// look, on-screen buttons); at a desktop, mouse and keyboard; and a gamepad.
// With mouse and keyboard the cursor is captured while playing, mouse motion
// turns the view through the look component, and the player's bindings (by
// default: left fires, right aims (held, or pressed to toggle when the player
// stored that), R reloads, W A S D walk, F (or Enter) presses "shooter ready"
// while it is shown, E the end-of-stage button while it is shown). Escape
// opens the in-game menu (and closes it again, or steps back from its
// options to it), which frees the cursor.
//
// With a gamepad the left stick walks, the right stick looks (through the
// same look component and sensitivities), the right trigger fires, the left
// trigger aims while held, X reloads, A presses "shooter ready" and the
// end-of-stage button while they are shown, and Start (or B while paused)
// acts as Escape does. At a menu, or while the stage is paused, the d-pad
// walks the screen's buttons in reading order and A presses the focused one.
// The gamepad is in use from its first press until a key, a mouse button or
// a finger is used again, or it is unplugged.
//
// Every action runs the handler the on-screen button runs. The touch
// controls are hidden while another scheme plays, and a centre dot marks
// where a shot from the hip goes.
//
// Runs in the frame's input step (step 4), after the Input service has made
// the frame's keys, buttons and mouse motion current.
#pragma once

#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/MenuFocus.h"
#include "game/settings/Bindings.h"

class ButtonManager;
class MouseLook;
class SettingsManager;

namespace app {

enum class Scheme { Touch, MouseKeyboard, Gamepad };

// The scheme that plays: the gamepad while it is in use; otherwise the stored
// setting (1 touch, 2 mouse and keyboard), and where none is stored the mouse
// until a finger touches a touch screen.
Scheme chooseScheme(int stored, bool mousePresent, bool touchscreenUsed, bool gamepadInUse = false);

class ControlScheme : public engine::Service {
public:
    // Degrees the view turns per pixel of mouse motion for each unit of the
    // stored sensitivity: the default 5.0 gives 0.04 degrees, a full turn for
    // about 25 cm of a common 800-dot mouse, as desktop shooters tend to.
    static constexpr float kDegreesPerPixel = 0.008f;
    // Degrees a second the right stick turns the view at full deflection for
    // each unit of the stored sensitivity: the default 5.0 turns 150 degrees
    // a second, and down the sights (2.0) 60, as console shooters tend to.
    static constexpr float kStickDegreesPerSecond = 30;
    // The left stick's travel that walks nothing: a resting stick wanders.
    static constexpr float kWalkDeadZone = 0.15f;
    // A trigger counts as pulled beyond kTriggerPull and as let go below
    // kTriggerRelease, so a trigger resting near the middle does not chatter.
    static constexpr float kTriggerPull = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;
    // A stick deflection that tells the gamepad is in use.
    static constexpr float kStickUse = 0.35f;
    // Mouse motion in a frame, in pixels, that tells the mouse is in use again.
    static constexpr float kMouseUse = 6;
    // The centre dot's side, in screen pixels.
    static constexpr float kDotSize = 6;

    void input(engine::World& world) override;

    Scheme active() const { return active_; }
    // The widget the gamepad has focused at a menu; null when none.
    engine::Selectable* focused() const { return focus_.focused(); }

private:
    void findStage(engine::World& w);
    void readSettings(engine::World& w);
    void notePadUse(const engine::Input& in);
    void showControls(engine::World& w);
    // Whether a tutorial hint waits for its tap.
    bool hintShown(engine::World& w) const;
    // The stage's texts that speak of the controls, in the words of the scheme that plays.
    void showSchemeTexts(engine::World& w);
    void menuKey(engine::World& w);
    void walk(engine::Vec2 v);
    void playKeys(engine::World& w, engine::Input& in);
    void playPad(engine::World& w, engine::Input& in);
    void walkMenu(engine::World& w, const engine::Input& in);
    void captureCursor(engine::Input& in, bool capture);
    void showDot(engine::World& w);
    bool aiming() const;
    int code(bindings::Action a) const { return bound_[static_cast<size_t>(a)]; }

    Scheme active_ = Scheme::Touch;
    // The stage's controls were shown or hidden for the active scheme.
    bool applied_ = false;
    bool captured_ = false;
    bool walking_ = false;
    bool padInUse_ = false;
    bool firePulled_ = false;
    bool aimPulled_ = false;
    // The scene looked at last, and whether it had a stage's interface.
    const engine::Scene* scene_ = nullptr;
    bool onStage_ = false;
    int storedScheme_ = 0;
    int aimToggle_ = 0;
    int centreDot_ = 0;
    std::array<int, bindings::kActionCount> bound_{};
    engine::MenuFocus focus_;
    engine::Ref<ButtonManager> buttons_;
    engine::Ref<MouseLook> look_;
    engine::Ref<engine::Animator> hands_;
    engine::Ref<engine::Joystick> joystick_;
    engine::Ref<engine::GameObject> controls_, pauseButton_, shooterReady_, endStage_, inGameMenu_,
        dot_;
    engine::Ref<SettingsManager> optionPanel_;
};

}  // namespace app
