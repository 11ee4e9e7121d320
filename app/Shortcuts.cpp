// Keys and the right mouse button pressing the stage's on-screen buttons.
#include "app/Shortcuts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"

namespace app {

using engine::InputEventKind;
using engine::Key;

namespace {
constexpr std::string_view kJoystick = "UI/HUD/Controlls/RunJoystick";
}

ShortcutPress Shortcuts::handle(const engine::InputEvent& e) {
    bool down = e.kind == InputEventKind::KeyDown;
    if (down || e.kind == InputEventKind::KeyUp) {
        switch (e.key) {
            case Key::W:
                forward_ = down;
                return ShortcutPress::None;
            case Key::S:
                back_ = down;
                return ShortcutPress::None;
            case Key::A:
                left_ = down;
                return ShortcutPress::None;
            case Key::D:
                right_ = down;
                return ShortcutPress::None;
            default:
                break;
        }
        if (!down || e.repeat) return ShortcutPress::None;
        if (e.key == Key::Space) return ShortcutPress::Fire;
        if (e.key == Key::R) return ShortcutPress::Reload;
        if (e.key == Key::Escape) return ShortcutPress::Menu;
        return ShortcutPress::None;
    }
    if (e.kind == InputEventKind::PointerDown && e.id == engine::kRightButton)
        return ShortcutPress::Aim;
    // A window that loses the keyboard never hears the keys come up.
    if (e.kind == InputEventKind::FocusLost) forward_ = back_ = left_ = right_ = false;
    return ShortcutPress::None;
}

engine::Vec2 Shortcuts::walk() const {
    return {(right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f),
            (forward_ ? 1.0f : 0.0f) - (back_ ? 1.0f : 0.0f)};
}

std::vector<std::string_view> Shortcuts::buttonsFor(ShortcutPress press) {
    switch (press) {
        case ShortcutPress::Fire:
            return {"UI/HUD/Controlls/FireButtonR", "UI/HUD/Controlls/FireButtonL"};
        case ShortcutPress::Reload:
            return {"UI/HUD/Controlls/ReloadButtonR", "UI/HUD/Controlls/ReloadButtonL"};
        case ShortcutPress::Aim:
            return {"UI/HUD/Controlls/RightAim", "UI/HUD/Controlls/LeftAim"};
        case ShortcutPress::Menu:
            // One step back each press: out of the options to the pause menu, out of the
            // pause menu into the stage, and from the stage into the pause menu.
            return {"UI/OptionPanel/Back", "UI/InGameMenu/Resume", "UI/HUD/PauseButton"};
        case ShortcutPress::None:
            break;
    }
    return {};
}

void Shortcuts::apply(const std::vector<engine::InputEvent>& events, engine::World& world) {
    std::vector<ShortcutPress> presses;
    for (const engine::InputEvent& e : events)
        if (ShortcutPress p = handle(e); p != ShortcutPress::None) presses.push_back(p);
    // Looked up only when a shortcut is in use: most frames cost nothing here.
    engine::Vec2 w = walk();
    bool walking = w.x != 0 || w.y != 0;
    if (walking || walking_) {
        engine::GameObject* o = world.findPath(kJoystick);
        auto* stick = o ? o->getComponent<engine::Joystick>() : nullptr;
        if (stick && walking) stick->setOverride(w.x, w.y);
        if (stick && !walking) stick->clearOverride();
        walking_ = walking;
    }
    for (ShortcutPress p : presses)
        for (std::string_view path : buttonsFor(p)) {
            engine::GameObject* o = world.findPath(path);
            if (!o || !o->activeInHierarchy()) continue;
            auto* button = o->getComponent<engine::Button>();
            if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
            button->onClick.invoke(*button);
            break;
        }
}

}  // namespace app
