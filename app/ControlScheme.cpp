// Mouse and keyboard, and the gamepad, on the stage's own handlers; the touch controls hidden
// meanwhile; the d-pad walking the buttons of menus and paused panels.
#include "app/ControlScheme.h"

#include <cmath>

#include "engine/device/Screen.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "game/settings/SchemeText.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/ShowHint.h"
#include "game/stage/ButtonManager.h"

namespace app {

using bindings::Action;
using engine::GameObject;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
namespace keys = engine::keys;

namespace {

GameObject* childOf(GameObject* parent, std::string_view name) {
    engine::Transform* t = parent ? parent->transform().find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

bool shown(const engine::Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Presses an on-screen button as a finger would: its bound handlers run.
void click(const engine::Ref<GameObject>& o) {
    if (!shown(o)) return;
    auto* button = o->getComponent<engine::Button>();
    if (button && button->isActiveAndEnabled() && button->interactable)
        button->onClick.invoke(*button);
}

float length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The left stick as the walking joystick's two values: nothing within the
// dead zone, then the deflection rescaled to reach 1 at full travel.
engine::Vec2 walkOfStick(engine::Vec2 stick) {
    float l = length(stick);
    if (l <= ControlScheme::kWalkDeadZone) return {};
    float reach =
        (std::min(l, 1.0f) - ControlScheme::kWalkDeadZone) / (1 - ControlScheme::kWalkDeadZone);
    engine::Vec2 v = stick * (reach / l);
    return {engine::clampf(v.x, -1, 1), engine::clampf(v.y, -1, 1)};
}

}  // namespace

Scheme chooseScheme(int stored, bool mousePresent, bool touchscreenUsed, bool gamepadInUse) {
    if (gamepadInUse) return Scheme::Gamepad;
    if (stored == 1) return Scheme::Touch;
    if (stored == 2) return Scheme::MouseKeyboard;
    return mousePresent && !touchscreenUsed ? Scheme::MouseKeyboard : Scheme::Touch;
}

void ControlScheme::findStage(engine::World& w) {
    scene_ = &w.activeScene();
    applied_ = false;
    walking_ = false;
    firePulled_ = aimPulled_ = false;
    focus_.clear();
    GameObject* ui = w.findNamed("UI");
    GameObject* hud = childOf(ui, "HUD");
    buttons_ = hud ? hud->getComponent<ButtonManager>() : nullptr;
    controls_ = childOf(hud, "Controlls");
    pauseButton_ = childOf(hud, "PauseButton");
    shooterReady_ = childOf(hud, "ShooterReady");
    endStage_ = childOf(hud, "EndStageButton");
    inGameMenu_ = childOf(ui, "InGameMenu");
    GameObject* options = childOf(ui, "OptionPanel");
    optionPanel_ = options ? options->getComponent<SettingsManager>() : nullptr;
    GameObject* stick = childOf(controls_.get(), "RunJoystick");
    joystick_ = stick ? stick->getComponent<engine::Joystick>() : nullptr;
    GameObject* camera = childOf(w.findNamed("Player"), "Fps Camera");
    look_ = camera ? camera->getComponent<MouseLook>() : nullptr;
    GameObject* hands = childOf(camera, "FPS Hands prefab");
    hands_ = hands ? hands->getComponent<engine::Animator>() : nullptr;
    dot_ = nullptr;
    onStage_ = static_cast<bool>(buttons_);
    if (buttons_) {
        // The dot is the interface's own, made for the stage it plays on.
        GameObject* dot = w.createObject("CentreDot", &hud->transform());
        auto* image = dot->addComponent<engine::Image>();
        image->size = {kDotSize, kDotSize};
        image->raycastTarget = false;
        image->color = {1, 1, 1, 0.85f};
        engine::Vec2 screen = engine::Screen::sizeOf(w);
        dot->transform().setPosition({screen.x / 2, screen.y / 2, 0});
        dot->setActive(false);
        dot_ = dot;
    }
}

void ControlScheme::readSettings(engine::World& w) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    storedScheme_ = prefs.get(pref::ControlScheme);
    aimToggle_ = prefs.get(pref::MouseAimToggle);
    centreDot_ = prefs.get(pref::CentreDot);
    for (const bindings::ActionInfo& a : bindings::actions()) {
        std::string problem;
        int c = bindings::bound(prefs, a.action, &problem);
        // Told once when the binding changes, not every paused frame.
        if (!problem.empty() && c != bound_[static_cast<size_t>(a.action)])
            w.log().warning("controls: " + problem);
        // A key bound anew in the in-stage options: the texts name it.
        if (c != bound_[static_cast<size_t>(a.action)]) applied_ = false;
        bound_[static_cast<size_t>(a.action)] = c;
    }
}

bool ControlScheme::aiming() const {
    return hands_ && hands_->getBool("aim");
}

void ControlScheme::captureCursor(Input& in, bool capture) {
    if (capture == captured_) return;
    captured_ = capture;
    in.setCursorLockState(capture ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    in.setCursorVisible(!capture);
}

void ControlScheme::showControls(engine::World& w) {
    applied_ = true;
    showSchemeTexts(w);
    bool touch = active_ == Scheme::Touch;
    // Only the group is switched: which of its buttons the player's layout
    // shows stays as the stage set it.
    if (controls_) controls_->setActive(touch);
    if (pauseButton_) pauseButton_->setActive(touch);
    if (touch && joystick_ && walking_) joystick_->clearOverride();
    if (touch) walking_ = false;
}

void ControlScheme::showSchemeTexts(engine::World& w) {
    TextControls controls = active_ == Scheme::MouseKeyboard ? TextControls::MouseKeys
                            : active_ == Scheme::Gamepad     ? TextControls::Gamepad
                                                             : TextControls::Touch;
    // Hidden hints too: each is set before its volume shows it.
    engine::PreferenceStore& prefs = engine::prefs(w);
    w.forEachObject([&](GameObject& o) {
        if (auto* t = o.getComponent<SchemeText>()) t->ShowFor(controls, prefs);
    });
}

void ControlScheme::notePadUse(const Input& in) {
    if (!in.gamepadConnected()) {
        padInUse_ = false;
        return;
    }
    bool pad = length(in.leftStick()) > kStickUse || length(in.rightStick()) > kStickUse ||
               in.gamepadAxis(GamepadAxis::LeftTrigger) > kTriggerPull ||
               in.gamepadAxis(GamepadAxis::RightTrigger) > kTriggerPull;
    for (int b = 0; b < engine::kGamepadButtonCount && !pad; ++b)
        pad = in.gamepadButtonDown(static_cast<GamepadButton>(b));
    if (pad) {
        padInUse_ = true;
        return;
    }
    bool other = in.anyKeyOrButtonDown() ||
                 length({in.axis(engine::Axis::MouseX), in.axis(engine::Axis::MouseY)}) > kMouseUse;
    for (const engine::Touch& t : in.touches())
        other = other || t.phase == engine::TouchPhase::Began;
    if (other) padInUse_ = false;
}

void ControlScheme::menuKey(engine::World& w) {
    if (optionPanel_ && optionPanel_->gameObject().activeInHierarchy())
        optionPanel_->InGameSaveAndBack();
    else if (shown(inGameMenu_))
        buttons_->ResumeGame();
    else if (w.timeScale() > 0)
        buttons_->InGameMenu();
}

void ControlScheme::input(engine::World& w) {
    Input* in = w.service<Input>();
    if (!in) return;
    in->beginFrame(w.frameCount());
    // A new scene, or the stage's interface gone: look again. The settings
    // screen may have changed the settings meanwhile; so may the in-game
    // options, which pause the game.
    if (&w.activeScene() != scene_ || (onStage_ && !buttons_)) {
        findStage(w);
        readSettings(w);
    } else if (w.timeScale() == 0) {
        readSettings(w);
    }
    notePadUse(*in);
    Scheme scheme =
        chooseScheme(storedScheme_, in->mousePresent(), in->touchscreenUsed(), padInUse_);
    if (scheme != active_) {
        active_ = scheme;
        applied_ = false;
        if (scheme != Scheme::Gamepad) focus_.clear();
    }
    if (!buttons_) {
        captureCursor(*in, false);
        if (active_ == Scheme::Gamepad) walkMenu(w, *in);
        return;
    }
    if (!applied_) showControls(w);
    // Escape opens the in-game menu and closes it again, whatever the
    // scheme: a keyboard beside a touch screen has it too.
    if (in->keyDown(keys::kEscape)) menuKey(w);
    if (active_ == Scheme::Touch) {
        captureCursor(*in, false);
        if (dot_) dot_->setActive(false);
        return;
    }
    if (active_ == Scheme::Gamepad)
        playPad(w, *in);
    else
        playKeys(w, *in);
}

void ControlScheme::walk(engine::Vec2 v) {
    if (joystick_) {
        if (v.x != 0 || v.y != 0)
            joystick_->setOverride(v.x, v.y);
        else if (walking_)
            joystick_->clearOverride();
    }
    walking_ = v.x != 0 || v.y != 0;
}

void ControlScheme::showDot(engine::World& w) {
    // Down the sights the sights themselves show where the shot goes.
    if (dot_) dot_->setActive(w.timeScale() > 0 && centreDot_ != 1 && !aiming());
}

void ControlScheme::playKeys(engine::World& w, Input& in) {
    // Panels and menus pause the game and want the pointer; play wants it captured.
    bool playing = w.timeScale() > 0;
    captureCursor(in, playing);
    auto on = [&](Action a) { return bindings::held(in, code(a)) ? 1.0f : 0.0f; };
    engine::Vec2 v{on(Action::Right) - on(Action::Left), on(Action::Forward) - on(Action::Back)};
    walk(playing ? v : engine::Vec2{});
    if (!playing) {
        if (dot_) dot_->setActive(false);
        return;
    }
    if (look_)
        look_->MouseMotion({in.axis(engine::Axis::MouseX), in.axis(engine::Axis::MouseY)},
                           kDegreesPerPixel);
    if (bindings::pressed(in, code(Action::Fire))) buttons_->FireButton();
    if (bindings::pressed(in, code(Action::Reload))) buttons_->ReloadButton();
    bool aimDown = bindings::pressed(in, code(Action::Aim));
    bool aimUp = bindings::released(in, code(Action::Aim));
    if (aimToggle_ == 2) {
        if (aimDown) buttons_->AimButton();
    } else if ((aimDown && !aiming()) || (aimUp && aiming())) {
        buttons_->AimButton();
    }
    // Enter readies too, unless the player gave it to another action.
    bool enterFree = true;
    for (int c : bound_)
        enterFree = enterFree && c != keys::kReturn;
    if (bindings::pressed(in, code(Action::ShooterReady)) ||
        (enterFree && in.keyDown(keys::kReturn)))
        click(shooterReady_);
    if (bindings::pressed(in, code(Action::EndStage))) click(endStage_);
    showDot(w);
}

void ControlScheme::playPad(engine::World& w, Input& in) {
    bool playing = w.timeScale() > 0;
    captureCursor(in, playing);
    walk(playing ? walkOfStick(in.leftStick()) : engine::Vec2{});
    float fire = in.gamepadAxis(GamepadAxis::RightTrigger);
    float aim = in.gamepadAxis(GamepadAxis::LeftTrigger);
    bool fireNow = firePulled_ ? fire >= kTriggerRelease : fire > kTriggerPull;
    bool aimNow = aimPulled_ ? aim >= kTriggerRelease : aim > kTriggerPull;
    bool firePulled = fireNow && !firePulled_;
    bool aimPulled = aimNow && !aimPulled_, aimLet = !aimNow && aimPulled_;
    firePulled_ = fireNow;
    aimPulled_ = aimNow;
    if (in.gamepadButtonDown(GamepadButton::Start) ||
        (!playing && in.gamepadButtonDown(GamepadButton::B)))
        menuKey(w);
    if (!playing) {
        if (dot_) dot_->setActive(false);
        // A tutorial hint is no menu: its A only takes it away, and presses no
        // button behind it (END STAGE at the last position's hint).
        if (!hintShown(w)) walkMenu(w, in);
        return;
    }
    focus_.clear();
    if (look_) look_->StickLook(in.rightStick(), kStickDegreesPerSecond);
    if (firePulled) buttons_->FireButton();
    if (in.gamepadButtonDown(GamepadButton::X)) buttons_->ReloadButton();
    // The left trigger aims while held, whatever the mouse's aim setting.
    if ((aimPulled && !aiming()) || (aimLet && aiming())) buttons_->AimButton();
    if (in.gamepadButtonDown(GamepadButton::A)) {
        if (shown(shooterReady_))
            click(shooterReady_);
        else
            click(endStage_);
    }
    showDot(w);
}

bool ControlScheme::hintShown(engine::World& w) const {
    for (ShowHint* h : w.findComponents<ShowHint>())
        if (h->showing()) return true;
    return false;
}

void ControlScheme::walkMenu(engine::World& w, const Input& in) {
    // A press that only woke the focus, or came as a new screen appeared,
    // shows where the focus is before it moves or presses anything.
    if (focus_.refresh(w)) return;
    bool down = in.gamepadButtonDown(GamepadButton::DpadDown);
    bool up = in.gamepadButtonDown(GamepadButton::DpadUp);
    bool right = in.gamepadButtonDown(GamepadButton::DpadRight);
    bool left = in.gamepadButtonDown(GamepadButton::DpadLeft);
    // Left and right move a focused slider's value; otherwise they step as down and up do.
    if ((right || left) && focus_.adjust(right ? 1 : -1)) right = left = false;
    if (down || right) focus_.move(w, 1);
    if (up || left) focus_.move(w, -1);
    if (in.gamepadButtonDown(GamepadButton::A)) focus_.press();
}

}  // namespace app
