// The frame's input: touches, mouse and keys as the game reads them, fed by
// the platform layer (the window, or the test driver) before each frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

// Key codes for setKey and key(): letters are their lowercase ASCII code,
// digits their ASCII code; the rest follow the desktop's usual numbering.
namespace keys {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int k0 = '0';
inline constexpr int k1 = '1';
inline constexpr int k2 = '2';
inline constexpr int k3 = '3';
inline constexpr int k4 = '4';
inline constexpr int k5 = '5';
inline constexpr int k6 = '6';
inline constexpr int k7 = '7';
inline constexpr int k8 = '8';
inline constexpr int k9 = '9';
inline constexpr int kA = 'a';
inline constexpr int kB = 'b';
inline constexpr int kC = 'c';
inline constexpr int kD = 'd';
inline constexpr int kE = 'e';
inline constexpr int kF = 'f';
inline constexpr int kG = 'g';
inline constexpr int kH = 'h';
inline constexpr int kI = 'i';
inline constexpr int kJ = 'j';
inline constexpr int kK = 'k';
inline constexpr int kL = 'l';
inline constexpr int kM = 'm';
inline constexpr int kN = 'n';
inline constexpr int kO = 'o';
inline constexpr int kP = 'p';
inline constexpr int kQ = 'q';
inline constexpr int kR = 'r';
inline constexpr int kS = 's';
inline constexpr int kT = 't';
inline constexpr int kU = 'u';
inline constexpr int kV = 'v';
inline constexpr int kW = 'w';
inline constexpr int kX = 'x';
inline constexpr int kY = 'y';
inline constexpr int kZ = 'z';
inline constexpr int kUpArrow = 273;
inline constexpr int kDownArrow = 274;
inline constexpr int kRightArrow = 275;
inline constexpr int kLeftArrow = 276;
inline constexpr int kRightShift = 303;
inline constexpr int kLeftShift = 304;
inline constexpr int kRightControl = 305;
inline constexpr int kLeftControl = 306;
// Codes run from 0 to kCount - 1.
inline constexpr int kCount = 512;
}  // namespace keys

// Mouse buttons for setMouseButton and mouseButton().
inline constexpr int kMouseLeft = 0;
inline constexpr int kMouseRight = 1;
inline constexpr int kMouseMiddle = 2;
inline constexpr int kMouseButtonCount = 7;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in one frame. Positions are screen pixels, origin
// at the bottom left.
struct Touch {
    int fingerId = 0;  // 0 or more; stays the same while the finger is down
    Vec2 position;
    // Movement since the finger's previous frame, in pixels.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

// The named axes axis() knows.
enum class Axis { MouseX, MouseY };

// A gamepad in the usual layout: two sticks, two analogue triggers, four face
// buttons (A at the bottom, B right, X left, Y top), Start, Back and the d-pad.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kGamepadAxisCount = 6;
enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Start,
    Back,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int kGamepadButtonCount = 10;
// The names the test driver and messages use: "leftx" ... "righttrigger", "a" ... "dpright".
const char* gamepadAxisName(GamepadAxis a);
const char* gamepadButtonName(GamepadButton b);

class Input : public Service {
public:
    // ---- Platform side: call before World::step; the values become the
    // frame's at step 4 of that step. ----

    // Every finger on the screen in the next frame, and only in that frame: a
    // finger still down must be listed again next frame (Stationary when it
    // did not move), as a phone reports them. A Moved, Ended or Canceled
    // touch given with a zero deltaPosition gets its movement since the
    // finger's previous position filled in. Touches with a negative or
    // repeated fingerId are refused with a warning.
    void setTouches(std::vector<Touch> touches);
    // Held until changed. A press and release between two frames still
    // counts as pressed and released in the next frame.
    void setMouseButton(int button, bool held);
    // Screen pixels; kept until changed.
    void setMousePosition(Vec2 position);
    // Mouse movement for the axes "Mouse X" and "Mouse Y" of the next frame
    // only (they read 0 afterwards). Replaces any value not yet used.
    void setMouseAxes(float dx, float dy);
    // Held until changed; codes as in engine::keys.
    void setKey(int code, bool down);
    // The screen (or window) size in pixels; 1280 x 720 until set. Applies at once.
    void setScreenSize(Vec2 size);
    // Whether a gamepad is plugged in; unplugging lets go of its buttons
    // and centres its sticks in the next frame.
    void setGamepadConnected(bool connected);
    // Held until changed, like a key. Sticks from -1 to 1 with x right and y
    // up (pushed away from the player); triggers from 0 (released) to 1.
    // Values outside are kept to the range; not-a-number reads 0.
    void setGamepadAxis(GamepadAxis a, float value);
    void setGamepadButton(GamepadButton b, bool held);
    // Text the player typed (UTF-8) for the next frame; '\b' stands for one press of the erase
    // key (the keyboard's repeats included). Adds to text not yet used.
    void addTypedText(std::string_view text);
    // Whether a text field asked for the keyboard in the frame just run: the window then
    // sends typed text (and a phone shows its on-screen keyboard).
    bool textInputWanted() const { return textInputWanted_; }

    // Makes the pending input the current frame's. Runs once per frame
    // number; later calls in the same frame do nothing, so the event system
    // can ask for it without caring in which order the services were added.
    void beginFrame(uint64_t frame);
    void input(World& world) override { beginFrame(world.frameCount()); }

    // ---- Game side: what this frame's input is. ----

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range (the frame loop logs it) when i is not below touchCount().
    const Touch& touch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // The touch of a finger in this frame; null when that finger is not listed.
    const Touch* touchOfFinger(int fingerId) const;

    // Held this frame; pressed this frame (only the first frame); released this frame.
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mousePosition_; }
    // "Mouse X" or "Mouse Y"; an unknown name reads 0 and is warned about once.
    float axis(std::string_view name) const;
    float axis(Axis a) const { return a == Axis::MouseX ? mouseAxes_.x : mouseAxes_.y; }

    bool key(int code) const;
    bool keyDown(int code) const;
    bool keyUp(int code) const;
    // Any key or mouse button pressed this frame (the player took up the keyboard or mouse).
    bool anyKeyOrButtonDown() const;

    bool gamepadConnected() const { return gamepadConnected_; }
    float gamepadAxis(GamepadAxis a) const { return pad_.axes[static_cast<size_t>(a)]; }
    Vec2 leftStick() const {
        return {gamepadAxis(GamepadAxis::LeftX), gamepadAxis(GamepadAxis::LeftY)};
    }
    Vec2 rightStick() const {
        return {gamepadAxis(GamepadAxis::RightX), gamepadAxis(GamepadAxis::RightY)};
    }
    // Held, pressed this frame, released this frame.
    bool gamepadButton(GamepadButton b) const { return pad_.buttons[static_cast<size_t>(b)].held; }
    bool gamepadButtonDown(GamepadButton b) const {
        return pad_.buttons[static_cast<size_t>(b)].down;
    }
    bool gamepadButtonUp(GamepadButton b) const { return pad_.buttons[static_cast<size_t>(b)].up; }
    // What the platform set and the next frame will see (the driver answers it).
    float pendingGamepadAxis(GamepadAxis a) const { return pendingAxes_[static_cast<size_t>(a)]; }
    bool pendingGamepadButton(GamepadButton b) const {
        return pad_.buttons[static_cast<size_t>(b)].pendingHeld;
    }
    bool pendingGamepadConnected() const { return pendingGamepadConnected_; }

    // What the player typed for this frame, as addTypedText gave it.
    const std::string& typedText() const { return typed_; }
    // A focused text field calls it every frame it wants typed text.
    void wantTextInput() { textInputWanted_ = true; }

    // Cursor state the game asks for; the window applies it (headless it is only recorded).
    CursorLockMode cursorLockState() const { return cursorLock_; }
    void setCursorLockState(CursorLockMode mode) { cursorLock_ = mode; }
    // True until set otherwise.
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }

    Vec2 screenSize() const { return screenSize_; }

    // What the player holds: a mouse (the desktop window says so; headless
    // there is none), and whether a finger has touched a touch screen since
    // launch (the mouse's stand-in finger does not count). Control schemes
    // choose between mouse and touch by them.
    void setMousePresent(bool present) { mousePresent_ = present; }
    bool mousePresent() const { return mousePresent_; }
    void noteTouchscreen() { touchscreenUsed_ = true; }
    bool touchscreenUsed() const { return touchscreenUsed_; }

private:
    // A button or key: what the platform said so far, and what this frame sees.
    struct Switch {
        bool pendingHeld = false, pendingDown = false, pendingUp = false;
        bool held = false, down = false, up = false;
        void set(bool h);
        void latch();
    };

    std::vector<Touch> pendingTouches_;
    std::vector<Touch> touches_;
    // Where each finger was last seen, to fill in movement the platform left out.
    std::map<int, Vec2> lastFingerPosition_;
    std::array<Switch, kMouseButtonCount> mouse_{};
    std::array<Switch, keys::kCount> keys_{};
    struct Pad {
        std::array<Switch, kGamepadButtonCount> buttons{};
        std::array<float, kGamepadAxisCount> axes{};
    };
    Pad pad_;
    std::array<float, kGamepadAxisCount> pendingAxes_{};
    bool pendingGamepadConnected_ = false;
    bool gamepadConnected_ = false;
    Vec2 pendingMousePosition_;
    Vec2 mousePosition_;
    Vec2 pendingMouseAxes_;
    Vec2 mouseAxes_;
    Vec2 screenSize_{1280, 720};
    std::string pendingTyped_;
    std::string typed_;
    bool textInputWanted_ = false;
    CursorLockMode cursorLock_ = CursorLockMode::None;
    bool cursorVisible_ = true;
    bool mousePresent_ = false;
    bool touchscreenUsed_ = false;
    uint64_t latchedFrame_ = 0;
    bool latchedOnce_ = false;
    mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace engine
