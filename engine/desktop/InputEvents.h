// What the window reports, in the engine's terms and without any SDL type:
// mouse pointer, touches, keys, scrolling, resizing and quitting. Positions
// are logical screen pixels (1280x720, origin at the bottom left), whatever
// the window's size. The mouse is both the primary pointer and one finger, so
// interface code written for touches works with it on the desktop.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventKind : uint8_t {
    PointerDown,        // a mouse button went down; id is the button
    PointerMove,        // the mouse moved; delta is the motion in logical pixels
    PointerUp,          // a mouse button came up; id is the button
    TouchDown,          // a finger touched; id is the finger
    TouchMove,          // a finger moved while touching
    TouchUp,            // a finger left the screen
    Scroll,             // the wheel turned; delta.y > 0 away from the player
    KeyDown,            // a key went down; repeat marks the keyboard's auto-repeat
    KeyUp,              //
    WindowResized,      // the window's size changed; position holds the new size in window pixels
    FocusLost,          // the window lost the keyboard (held keys and buttons are released)
    GamepadAdded,       // a gamepad was plugged in; id is the pad
    GamepadRemoved,     // a gamepad was pulled out; id is the pad
    GamepadAxis,        // a stick or trigger moved; control is the axis, delta.x its new value
    GamepadButtonDown,  // control is the button (engine::GamepadButton)
    GamepadButtonUp,    //
    TextInput,          // the player typed text; text holds it (UTF-8)
    Quit,               // the player closed the window
};

// Mouse buttons by number, as game code knows them.
inline constexpr int kLeftButton = 0;
inline constexpr int kRightButton = 1;
inline constexpr int kMiddleButton = 2;
// The finger the left mouse button stands for.
inline constexpr int64_t kMouseFingerId = -1;

// The keys the desktop game reads: letters and digits by their place on the
// keyboard (WASD stays WASD on every layout), and the usual named keys.
enum class Key : uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    int64_t id = 0;   // button or finger
    Vec2 position{};  // logical screen pixels
    Vec2 delta{};     // motion or scroll
    Key key = Key::Unknown;
    bool repeat = false;
    // The gamepad's axis or button, numbered as engine::GamepadAxis and GamepadButton.
    int control = 0;
    std::array<char, 32> text{};  // TextInput: NUL-terminated UTF-8
};

// One window event gives at most two engine events (a mouse press is both a
// pointer press and a touch).
struct InputEvents {
    std::array<InputEvent, 2> events{};
    int count = 0;
    void add(const InputEvent& e) { events[static_cast<size_t>(count++)] = e; }
    const InputEvent* begin() const { return events.data(); }
    const InputEvent* end() const { return events.data() + count; }
};

}  // namespace engine
