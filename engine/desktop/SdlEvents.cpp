// Turns SDL's window, mouse, touch and keyboard events into the engine's input events.
#include "engine/desktop/SdlEvents.h"

namespace engine {

// Translates one SDL event at a time into engine events and keeps nothing between calls.
// translateEvent chooses by the event's type and fills one InputEvent, with small helpers turning
// keys, buttons, positions and axis readings into the engine's terms. The left mouse button, and
// motion while it is held, give two events: the pointer's own and then a touch by the mouse
// finger. Input without a counterpart gives an empty result.
Key keyOfScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9 then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    // F3 is two past F1 in SDL and must be two past Key::F1 as well, so Key has to keep F1 to F12
    // in an unbroken run.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        // Both Enter keys become one Key, so the game cannot tell them apart.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        // translateEvent drops Unknown, so a key missing from this table never reaches InputFeed.
        default:
            return Key::Unknown;
    }
}

namespace {

// SDL counts its buttons from 1 with the middle one before the right, so the three main buttons
// are matched by name. The rest shift down by one: SDL's fourth button becomes 3. InputFeed
// ignores numbers outside its range, so extra buttons need no check here.
int buttonNumber(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return kLeftButton;
        case SDL_BUTTON_RIGHT:
            return kRightButton;
        case SDL_BUTTON_MIDDLE:
            return kMiddleButton;
        default:
            return sdlButton - 1;
    }
}

Vec2 logicalAt(const EventWindow& w, float x, float y) {
    return windowToLogical(w.box, {x, y}, w.screen);
}

// Window motion in logical pixels, y up.
Vec2 logicalDelta(const EventWindow& w, float dx, float dy) {
    // At scale 2, a move of 10 right and 6 down becomes {5, -3}. Only the scale matters for
    // motion, not where the box sits. A scale of 0 or less counts as 1, which keeps the division
    // valid.
    float s = w.box.scale > 0 ? w.box.scale : 1;
    return {dx / s, -dy / s};
}

// SDL's controller buttons in the game's order; -1 for the ones the game does not use.
int padButton(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(GamepadButton::DpadRight);
        // translateEvent reports nothing for a button that gets -1.
        default:
            return -1;
    }
}

}  // namespace

// A 16-bit reading runs from -32768 to 32767, so each side is divided by its own limit to reach
// exactly -1 and 1. A left stick pushed fully down reads 32767, becomes 1 and is turned to -1 by
// the flip; the x axes and the triggers keep their sign.
float padAxisValue(uint8_t axis, int16_t raw) {
    // SDL's sticks read down as positive; the game's y is up.
    float v = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    return v;
}

InputEvents translateEvent(const SDL_Event& e, const EventWindow& w) {
    InputEvents out;
    InputEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.kind = InputEventKind::Quit;
            out.add(ev);
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED comes for resizes by the user and by the program alike. The new size
            // travels in position, in window units and not in logical pixels.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.kind = InputEventKind::WindowResized;
                ev.position = {static_cast<float>(e.window.data1),
                               static_cast<float>(e.window.data2)};
                out.add(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ev.kind = InputEventKind::FocusLost;
                out.add(ev);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as touches; SDL's mouse copies of them would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            ev.kind = down ? InputEventKind::PointerDown : InputEventKind::PointerUp;
            ev.id = buttonNumber(e.button.button);
            ev.position =
                logicalAt(w, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.add(ev);
            // The left button is reported both ways because only InputFeed knows whether the
            // cursor is locked: locked, it takes the button and drops the touch; unlocked, it
            // takes the touch. The touch keeps the position set above.
            if (ev.id == kLeftButton) {
                ev.kind = down ? InputEventKind::TouchDown : InputEventKind::TouchUp;
                ev.id = kMouseFingerId;
                out.add(ev);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            ev.kind = InputEventKind::PointerMove;
            ev.position =
                logicalAt(w, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // InputFeed adds these steps up over a frame, so several motion events between two
            // frames all count.
            ev.delta = logicalDelta(w, static_cast<float>(e.motion.xrel),
                                    static_cast<float>(e.motion.yrel));
            out.add(ev);
            // A drag with the left button is the mouse finger moving.
            if (e.motion.state & SDL_BUTTON_LMASK) {
                // The position stays as set for the pointer, so the finger follows the cursor
                // exactly. InputFeed ignores the move if it holds no mouse finger.
                ev.kind = InputEventKind::TouchMove;
                ev.id = kMouseFingerId;
                out.add(ev);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL marks a wheel whose values are reversed as flipped; multiplying by -1 turns them
            // back, so the same sign means the same direction on either setting.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.kind = InputEventKind::Scroll;
            // The precise values keep parts of a wheel step, and they are not scaled to logical
            // pixels.
            ev.delta = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            out.add(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can copy mouse presses as touches; the mouse finger is ours already.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            ev.kind = e.type == SDL_FINGERDOWN ? InputEventKind::TouchDown
                      : e.type == SDL_FINGERUP ? InputEventKind::TouchUp
                                               : InputEventKind::TouchMove;
            // SDL's finger ids can be any number; InputFeed uses them only as keys and hands the
            // game small numbers instead.
            ev.id = static_cast<int64_t>(e.tfinger.fingerId);
            // Finger positions are fractions of the window.
            ev.position = logicalAt(w, e.tfinger.x * static_cast<float>(w.width),
                                    e.tfinger.y * static_cast<float>(w.height));
            // Finger motion is a fraction of the window too: 0.1 across a window 1280 wide is 128
            // units, or 64 logical pixels at scale 2.
            ev.delta = logicalDelta(w, e.tfinger.dx * static_cast<float>(w.width),
                                    e.tfinger.dy * static_cast<float>(w.height));
            out.add(ev);
            break;
        }
        // The id here is the instance id that axis and button events also carry, so InputFeed can
        // match them. SDL's added event carries a device index instead, and it gives nothing here.
        case SDL_CONTROLLERDEVICEREMOVED:
            ev.kind = InputEventKind::GamepadRemoved;
            ev.id = e.cdevice.which;
            out.add(ev);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's axes come in the game's order: the sticks' x and y, then the triggers.
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX ||
                e.caxis.axis >= engine::kGamepadAxisCount)
                break;
            ev.kind = InputEventKind::GamepadAxis;
            ev.id = e.caxis.which;
            ev.control = e.caxis.axis;
            // One axis has one value, which travels in delta.x, where InputFeed reads it.
            ev.delta = {padAxisValue(e.caxis.axis, e.caxis.value), 0};
            out.add(ev);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int b = padButton(e.cbutton.button);
            if (b < 0) break;
            ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::GamepadButtonDown
                                                         : InputEventKind::GamepadButtonUp;
            ev.id = e.cbutton.which;
            ev.control = b;
            out.add(ev);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.kind = e.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
            ev.key = keyOfScancode(e.key.keysym.scancode);
            // Repeats are passed on marked, not dropped: InputFeed skips them for held keys but
            // lets each Backspace repeat erase again.
            ev.repeat = e.key.repeat != 0;
            if (ev.key != Key::Unknown) out.add(ev);
            break;
        case SDL_TEXTINPUT: {
            ev.kind = InputEventKind::TextInput;
            size_t n = 0;
            // Copying stops at SDL's terminator or one place before the end of ev.text, whichever
            // comes first. That last place is never written, as InputFeed passes the text on
            // without a length.
            while (n + 1 < ev.text.size() && e.text.text[n] != '\0') {
                ev.text[n] = e.text.text[n];
                ++n;
            }
            out.add(ev);
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace engine
