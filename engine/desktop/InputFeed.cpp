// Keeps the fingers, keys and buttons between window events and frames.
#include "engine/desktop/InputFeed.h"

#include <vector>

namespace engine {

int InputFeed::keyCode(Key key) {
    int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return keys::kA + (k - static_cast<int>(Key::A));
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return keys::k0 + (k - static_cast<int>(Key::Digit0));
    // F1 to F12 and the Alt keys follow the desktop's usual numbering, as the
    // other codes in engine::keys do.
    if (key >= Key::F1 && key <= Key::F12) return 282 + (k - static_cast<int>(Key::F1));
    switch (key) {
        case Key::Space:
            return keys::kSpace;
        case Key::Enter:
            return keys::kReturn;
        case Key::Escape:
            return keys::kEscape;
        case Key::Tab:
            return keys::kTab;
        case Key::Backspace:
            return keys::kBackspace;
        case Key::Left:
            return keys::kLeftArrow;
        case Key::Right:
            return keys::kRightArrow;
        case Key::Up:
            return keys::kUpArrow;
        case Key::Down:
            return keys::kDownArrow;
        case Key::LeftShift:
            return keys::kLeftShift;
        case Key::RightShift:
            return keys::kRightShift;
        case Key::LeftControl:
            return keys::kLeftControl;
        case Key::RightControl:
            return keys::kRightControl;
        case Key::RightAlt:
            return 307;
        case Key::LeftAlt:
            return 308;
        default:
            return -1;
    }
}

int InputFeed::freeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& [platform, f] : fingers_)
            if (f.id == id) used = true;
        if (!used) return id;
    }
}

void InputFeed::release(Input& in) {
    for (int code : heldKeys_)
        in.setKey(code, false);
    heldKeys_.clear();
    for (int b : heldButtons_)
        in.setMouseButton(b, false);
    heldButtons_.clear();
    for (auto& [platform, f] : fingers_)
        f.phase = TouchPhase::Canceled;
}

void InputFeed::handle(const InputEvent& e, Input& in) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
        case InputEventKind::PointerUp: {
            in.setMousePosition(e.position);
            bool down = e.kind == InputEventKind::PointerDown;
            // The left button arrives as the mouse's finger instead, unless
            // the cursor is locked; one held as a button is let go either way.
            bool asButton = in.cursorLockState() == CursorLockMode::Locked ||
                            (!down && heldButtons_.count(kLeftButton));
            if ((e.id == kLeftButton && !asButton) || e.id < 0 || e.id >= kMouseButtonCount) break;
            in.setMouseButton(static_cast<int>(e.id), down);
            if (down)
                heldButtons_.insert(static_cast<int>(e.id));
            else
                heldButtons_.erase(static_cast<int>(e.id));
            break;
        }
        case InputEventKind::PointerMove:
            in.setMousePosition(e.position);
            mouseMotion_ += e.delta;
            break;
        case InputEventKind::TouchDown: {
            if (e.id != kMouseFingerId) in.noteTouchscreen();
            // A locked cursor touches nothing; the left button is a button then.
            if (e.id == kMouseFingerId && in.cursorLockState() == CursorLockMode::Locked) break;
            auto it = fingers_.find(e.id);
            if (it != fingers_.end()) {
                // Down again without an up between: carry on as a move.
                it->second.delta += e.position - it->second.position;
                it->second.position = e.position;
                break;
            }
            Finger f;
            f.id = freeFingerId();
            f.position = e.position;
            fingers_[e.id] = f;
            break;
        }
        case InputEventKind::TouchMove: {
            auto it = fingers_.find(e.id);
            if (it == fingers_.end()) break;
            Finger& f = it->second;
            f.delta += e.position - f.position;
            f.position = e.position;
            if (f.phase == TouchPhase::Stationary) f.phase = TouchPhase::Moved;
            break;
        }
        case InputEventKind::TouchUp: {
            auto it = fingers_.find(e.id);
            if (it == fingers_.end()) break;
            Finger& f = it->second;
            f.delta += e.position - f.position;
            f.position = e.position;
            // A tap within one frame still shows its touch before it ends.
            if (f.phase == TouchPhase::Began)
                f.endAfterBegin = true;
            else
                f.phase = TouchPhase::Ended;
            break;
        }
        case InputEventKind::TextInput:
            in.addTypedText(e.text.data());
            break;
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp: {
            // The erase key edits typed text, once per press and once per keyboard repeat.
            if (e.kind == InputEventKind::KeyDown && e.key == Key::Backspace) in.addTypedText("\b");
            int code = keyCode(e.key);
            if (code < 0 || e.repeat) break;
            bool down = e.kind == InputEventKind::KeyDown;
            in.setKey(code, down);
            if (down)
                heldKeys_.insert(code);
            else
                heldKeys_.erase(code);
            break;
        }
        case InputEventKind::GamepadAdded:
            pads_.insert(e.id);
            in.setGamepadConnected(true);
            break;
        case InputEventKind::GamepadRemoved:
            pads_.erase(e.id);
            // Another pad still in would keep playing; the last one out lets go of everything.
            if (pads_.empty()) in.setGamepadConnected(false);
            break;
        case InputEventKind::GamepadAxis:
            if (!pads_.count(e.id) || e.control < 0 || e.control >= kGamepadAxisCount) break;
            in.setGamepadAxis(static_cast<GamepadAxis>(e.control), e.delta.x);
            break;
        case InputEventKind::GamepadButtonDown:
        case InputEventKind::GamepadButtonUp:
            if (!pads_.count(e.id) || e.control < 0 || e.control >= kGamepadButtonCount) break;
            in.setGamepadButton(static_cast<GamepadButton>(e.control),
                                e.kind == InputEventKind::GamepadButtonDown);
            break;
        case InputEventKind::FocusLost:
            // Keys and buttons let go while another window had them would stay held.
            release(in);
            break;
        default:
            break;
    }
}

void InputFeed::endEvents(Input& in) {
    std::vector<Touch> touches;
    for (auto& [platform, f] : fingers_)
        touches.push_back({f.id, f.position, f.delta, f.phase});
    in.setTouches(std::move(touches));
    in.setMouseAxes(mouseMotion_.x, mouseMotion_.y);
    mouseMotion_ = {};
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) {
            it = fingers_.erase(it);
            continue;
        }
        f.phase = f.endAfterBegin ? TouchPhase::Ended : TouchPhase::Stationary;
        f.endAfterBegin = false;
        f.delta = {};
        ++it;
    }
}

}  // namespace engine
