// Latching the platform's input into the frame, and answering the game's reads.
#include "engine/input/Input.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// Only a change of state leaves an edge: a platform that repeats "held" for a key already held
// returns early, so key repeat never reads as a second press. A press and release between two
// frames sets both pendingDown and pendingUp with pendingHeld back at false, and the next frame
// then sees down and up true but held false.
void Input::Switch::set(bool h) {
    if (h == pendingHeld) return;
    pendingHeld = h;
    // Remember the edge, so a quick tap between two frames is not lost.
    if (h)
        pendingDown = true;
    else
        pendingUp = true;
}

void Input::Switch::latch() {
    held = pendingHeld;
    down = pendingDown;
    up = pendingUp;
    // Only the edges are cleared, so down and up last one frame, while pendingHeld stays and keeps
    // the switch held without further calls from the platform.
    pendingDown = pendingUp = false;
}

void Input::setTouches(std::vector<Touch> touches) {
    // The list is built aside and replaces the pending one at the end, so a second call before the
    // frame starts overrides the first instead of adding to it. An empty list is valid and means
    // no fingers.
    std::vector<Touch> kept;
    kept.reserve(touches.size());
    for (const Touch& t : touches) {
        if (t.fingerId < 0) {
            log().warning("input: a touch with finger id " + std::to_string(t.fingerId) +
                          " was refused; finger ids are 0 or more (-1 is the mouse)");
            continue;
        }
        bool repeated = false;
        // The search covers only touches already accepted, so of two entries with the same finger
        // id the first one listed wins.
        for (const Touch& k : kept)
            repeated = repeated || k.fingerId == t.fingerId;
        if (repeated) {
            log().warning("input: finger " + std::to_string(t.fingerId) +
                          " is listed twice in one frame; the second touch was refused");
            continue;
        }
        kept.push_back(t);
    }
    pendingTouches_ = std::move(kept);
}

void Input::setMouseButton(int button, bool held) {
    if (button < 0 || button >= kMouseButtonCount) {
        log().warning("input: mouse button " + std::to_string(button) +
                      " does not exist (buttons are 0 to " + std::to_string(kMouseButtonCount - 1) +
                      ")");
        return;
    }
    mouse_[static_cast<size_t>(button)].set(held);
}

void Input::setMousePosition(Vec2 position) {
    pendingMousePosition_ = position;
}

void Input::setMouseAxes(float dx, float dy) {
    pendingMouseAxes_ = {dx, dy};
}

void Input::setKey(int code, bool down) {
    if (code < 0 || code >= keys::kCount) {
        log().warning("input: key code " + std::to_string(code) +
                      " does not exist (codes are 0 to " + std::to_string(keys::kCount - 1) + ")");
        return;
    }
    keys_[static_cast<size_t>(code)].set(down);
}

void Input::setScreenSize(Vec2 size) {
    // The test is written as a negation so that not-a-number is refused too: every ordered
    // comparison with it is false, and "size.x <= 0" would let it through.
    if (!(size.x > 0 && size.y > 0)) {
        log().warning("input: a screen size of " + numberText(size.x) + " x " + numberText(size.y) +
                      " was refused; both sides must be positive");
        return;
    }
    screenSize_ = size;
}

const char* gamepadAxisName(GamepadAxis a) {
    // The names stand in the order of the GamepadAxis enumerators, because the enumerator's value
    // is the index; a value outside the table gives "?".
    static constexpr const char* kNames[kGamepadAxisCount] = {
        "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
    auto i = static_cast<size_t>(a);
    return i < kGamepadAxisCount ? kNames[i] : "?";
}

const char* gamepadButtonName(GamepadButton b) {
    static constexpr const char* kNames[kGamepadButtonCount] = {
        "a", "b", "x", "y", "start", "back", "dpup", "dpdown", "dpleft", "dpright"};
    auto i = static_cast<size_t>(b);
    return i < kGamepadButtonCount ? kNames[i] : "?";
}

void Input::setGamepadConnected(bool connected) {
    pendingGamepadConnected_ = connected;
    if (connected) return;
    // A pad pulled out mid-press must not leave the trigger held for good.
    for (Switch& s : pad_.buttons)
        s.set(false);
    pendingAxes_.fill(0);
}

void Input::setGamepadAxis(GamepadAxis a, float value) {
    auto i = static_cast<size_t>(a);
    if (i >= kGamepadAxisCount) return;
    bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
    // Not-a-number is the one value unequal to itself. It is turned into the rest position before
    // the clamp, which can only order real numbers.
    if (!(value == value)) value = 0;
    // The lower bound depends on the axis: -0.5 stays -0.5 on a stick but becomes 0 on a trigger.
    pendingAxes_[i] = clampf(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::setGamepadButton(GamepadButton b, bool held) {
    auto i = static_cast<size_t>(b);
    if (i < kGamepadButtonCount) pad_.buttons[i].set(held);
}

// This looks at the frame's press edges, so a key held since an earlier frame does not count, and
// neither do gamepad buttons.
bool Input::anyKeyOrButtonDown() const {
    for (const Switch& s : keys_)
        if (s.down) return true;
    for (const Switch& s : mouse_)
        if (s.down) return true;
    return false;
}

void Input::beginFrame(uint64_t frame) {
    // The frame number alone is not enough: latchedFrame_ starts at 0, so without latchedOnce_ a
    // first call for frame 0 would be taken for a repeat. A second latch in one frame would wipe
    // the edges and touches just delivered.
    if (latchedOnce_ && latchedFrame_ == frame) return;
    latchedOnce_ = true;
    latchedFrame_ = frame;

    touches_ = std::move(pendingTouches_);
    // A moved-from vector has no promised content, so it is cleared explicitly; otherwise old
    // touches could return in the next frame.
    pendingTouches_.clear();
    for (Touch& t : touches_) {
        auto last = lastFingerPosition_.find(t.fingerId);
        bool moving = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended ||
                      t.phase == TouchPhase::Canceled;
        // Began is left out, so a new finger does not jump from an old position. A finger last
        // seen at (100, 50) and now Moved to (110, 50) with no delta gets (10, 0); a delta the
        // platform supplied is kept.
        if (moving && last != lastFingerPosition_.end() && t.deltaPosition == Vec2{})
            t.deltaPosition = t.position - last->second;
        // Forgetting the finger once it lifts keeps a later touch that reuses the id from
        // measuring its movement from here. This must follow the delta above, which still needs
        // the old position.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            lastFingerPosition_.erase(t.fingerId);
        else
            lastFingerPosition_[t.fingerId] = t.position;
    }

    for (Switch& s : mouse_)
        s.latch();
    for (Switch& s : keys_)
        s.latch();
    for (Switch& s : pad_.buttons)
        s.latch();
    pad_.axes = pendingAxes_;
    gamepadConnected_ = pendingGamepadConnected_;
    mousePosition_ = pendingMousePosition_;
    mouseAxes_ = pendingMouseAxes_;
    // Mouse axes are movement, not state, so they are used up by one frame; the mouse position and
    // the gamepad axes carry over until changed.
    pendingMouseAxes_ = {};
    typed_ = std::move(pendingTyped_);
    pendingTyped_.clear();
    // Asked again by every field that is still focused in this frame.
    textInputWanted_ = false;
}

void Input::addTypedText(std::string_view text) {
    pendingTyped_ += text;
}

const Touch& Input::touch(int i) const {
    if (i < 0 || i >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(i) + " is out of range (" +
                                std::to_string(touchCount()) + " touches this frame)");
    return touches_[static_cast<size_t>(i)];
}

const Touch* Input::touchOfFinger(int fingerId) const {
    // The pointer leads into touches_, so it must not be kept past the next latch, which replaces
    // that list.
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::mouseButton(int button) const {
    // The range check must come before the array access. Unlike setMouseButton, a read of a button
    // that does not exist answers false without a warning.
    return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<size_t>(button)].held;
}

bool Input::mouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<size_t>(button)].down;
}

bool Input::mouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<size_t>(button)].up;
}

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return mouseAxes_.x;
    if (name == "Mouse Y") return mouseAxes_.y;
    // Names already reported are remembered, so a game asking for a wrong axis every frame logs it
    // once, not every frame.
    if (warnedAxes_.find(name) == warnedAxes_.end()) {
        warnedAxes_.emplace(name);
        log().warning("input: there is no axis named '" + std::string(name) +
                      "' (known: \"Mouse X\", \"Mouse Y\"); it reads 0");
    }
    return 0;
}

bool Input::key(int code) const {
    return code >= 0 && code < keys::kCount && keys_[static_cast<size_t>(code)].held;
}

bool Input::keyDown(int code) const {
    return code >= 0 && code < keys::kCount && keys_[static_cast<size_t>(code)].down;
}

bool Input::keyUp(int code) const {
    return code >= 0 && code < keys::kCount && keys_[static_cast<size_t>(code)].up;
}

}  // namespace engine
