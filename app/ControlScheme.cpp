// Mouse and keyboard on the stage's own handlers; the touch controls hidden meanwhile.
#include "app/ControlScheme.h"

#include "engine/device/Screen.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/MouseLook.h"
#include "game/settings/PrefKeys.h"
#include "game/settings/SettingsManager.h"
#include "game/stage/ButtonManager.h"

namespace app {

using engine::GameObject;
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

}  // namespace

Scheme chooseScheme(int stored, bool mousePresent, bool touchscreenUsed) {
    if (stored == 1) return Scheme::Touch;
    if (stored == 2) return Scheme::MouseKeyboard;
    return mousePresent && !touchscreenUsed ? Scheme::MouseKeyboard : Scheme::Touch;
}

void ControlScheme::findStage(engine::World& w) {
    scene_ = &w.activeScene();
    applied_ = false;
    walking_ = false;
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

void ControlScheme::showControls() {
    applied_ = true;
    bool touch = active_ == Scheme::Touch;
    // Only the group is switched: which of its buttons the player's layout
    // shows stays as the stage set it.
    if (controls_) controls_->setActive(touch);
    if (pauseButton_) pauseButton_->setActive(touch);
    if (touch && joystick_ && walking_) joystick_->clearOverride();
    if (touch) walking_ = false;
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
    Scheme scheme = chooseScheme(storedScheme_, in->mousePresent(), in->touchscreenUsed());
    if (scheme != active_) {
        active_ = scheme;
        applied_ = false;
    }
    if (!buttons_) {
        captureCursor(*in, false);
        return;
    }
    if (!applied_) showControls();
    // Escape opens the in-game menu and closes it again, whatever the
    // scheme: a keyboard beside a touch screen has it too.
    if (in->keyDown(keys::kEscape)) {
        if (optionPanel_ && optionPanel_->gameObject().activeInHierarchy())
            optionPanel_->InGameSaveAndBack();
        else if (shown(inGameMenu_))
            buttons_->ResumeGame();
        else if (w.timeScale() > 0)
            buttons_->InGameMenu();
    }
    if (active_ == Scheme::Touch) {
        captureCursor(*in, false);
        if (dot_) dot_->setActive(false);
        return;
    }
    play(w, *in);
}

void ControlScheme::play(engine::World& w, Input& in) {
    // Panels and menus pause the game and want the pointer; play wants it captured.
    bool playing = w.timeScale() > 0;
    captureCursor(in, playing);
    engine::Vec2 walk{(in.key(keys::kD) ? 1.0f : 0.0f) - (in.key(keys::kA) ? 1.0f : 0.0f),
                      (in.key(keys::kW) ? 1.0f : 0.0f) - (in.key(keys::kS) ? 1.0f : 0.0f)};
    if (!playing) walk = {};
    if (joystick_) {
        if (walk.x != 0 || walk.y != 0)
            joystick_->setOverride(walk.x, walk.y);
        else if (walking_)
            joystick_->clearOverride();
    }
    walking_ = walk.x != 0 || walk.y != 0;
    if (!playing) {
        if (dot_) dot_->setActive(false);
        return;
    }
    if (look_)
        look_->MouseMotion({in.axis(engine::Axis::MouseX), in.axis(engine::Axis::MouseY)},
                           kDegreesPerPixel);
    if (in.mouseButtonDown(engine::kMouseLeft)) buttons_->FireButton();
    if (in.keyDown(keys::kR)) buttons_->ReloadButton();
    bool aimDown = in.mouseButtonDown(engine::kMouseRight);
    bool aimUp = in.mouseButtonUp(engine::kMouseRight);
    if (aimToggle_ == 2) {
        if (aimDown) buttons_->AimButton();
    } else if ((aimDown && !aiming()) || (aimUp && aiming())) {
        buttons_->AimButton();
    }
    if (in.keyDown(keys::kF) || in.keyDown(keys::kReturn)) click(shooterReady_);
    if (in.keyDown(keys::kE)) click(endStage_);
    // Down the sights the sights themselves show where the shot goes.
    if (dot_) dot_->setActive(w.timeScale() > 0 && centreDot_ != 1 && !aiming());
}

}  // namespace app
