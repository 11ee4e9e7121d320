// Turns the window's input events into the Input service's frame: held mouse
// buttons, the pointer position and motion, keys, and the touch list with
// small finger numbers that stay the same while a finger is down.
//
// The left mouse button is the mouse's finger: it is reported as a touch
// (finger numbers are shared with real touches), not as a mouse button, so
// the interface sees one press and touch-driven code (looking around by
// dragging) works with the mouse. The other buttons are mouse buttons. While
// the game holds the cursor locked (playing with mouse and keyboard) there is
// no pointer on the screen to touch with, and the left button is a mouse
// button too. A real finger is noted on the Input service, so the game can
// tell a touch screen from the mouse.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "engine/desktop/InputEvents.h"
#include "engine/input/Input.h"

namespace engine {

class InputFeed {
public:
    // One event, as the window reports it.
    void handle(const InputEvent& e, Input& in);
    // After the frame's events, before the world steps: hands over the touch
    // list and the pointer motion of the frame.
    void endEvents(Input& in);

    // The engine's key code for a key (engine::keys), -1 for none.
    static int keyCode(Key key);

private:
    struct Finger {
        int id = 0;
        Vec2 position;
        Vec2 delta;
        TouchPhase phase = TouchPhase::Began;
        bool endAfterBegin = false;  // lifted in the frame it touched
    };
    int freeFingerId() const;
    void release(Input& in);

    std::map<int64_t, Finger> fingers_;
    std::set<int> heldKeys_;
    std::set<int> heldButtons_;
    // The gamepads plugged in; all of them play as the one pad the game knows.
    std::set<int64_t> pads_;
    Vec2 mouseMotion_;
};

}  // namespace engine
