// What a component implements to hear about presses, clicks and drags of the
// mouse or a finger on the interface, and the event it receives.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// The pointer id of the mouse; a finger's pointer id is its finger id.
inline constexpr int kMousePointerId = -1;

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag };

struct PointerEvent {
    int pointerId = kMousePointerId;
    // Where the pointer is now, in screen pixels (origin bottom left).
    Vec2 position;
    // Movement since the pointer's previous event, in pixels.
    Vec2 delta;
    // Where the pointer went down.
    Vec2 pressPosition;
    // The topmost interface element under the pointer, whether or not it
    // handles anything (it may be a child of the handler, such as a knob); null over nothing.
    GameObject* objectUnderPointer = nullptr;
    // The object that received the press of this pointer; null once a drag
    // elsewhere took the press away.
    GameObject* pressObject = nullptr;
};

// Implemented by components (Button, Slider, Joystick, or the game's own) next
// to their Component base. The event system sends an event to the nearest
// object, from the element under the pointer up through its parents, that has
// an active and enabled component handling that kind; every such component on
// that object receives it.
//
//   down:   the pointer goes down over the element.
//   up:     the pointer that went down over it is lifted (or its press is
//           taken away by a drag that another object handles).
//   click:  lifted over the same object that received the down, without a drag.
//   begin drag, drag, end drag: the pointer moved at least the event system's
//           drag threshold after going down (at once when usesDragThreshold is
//           false); every later move sends drag; lifting sends end drag.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Which events this component takes; it is not asked about the others.
    virtual bool handles(PointerEventKind kind) const = 0;
    // False for elements that follow the finger from the first pixel (sliders, joysticks).
    virtual bool usesDragThreshold() const { return true; }

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace engine
