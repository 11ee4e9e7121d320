// The interface event system: turns the mouse and each finger into presses,
// clicks and drags delivered to the interface elements under them.
#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Input;

// Add it next to the Input service; the order does not matter, because it asks
// Input for the frame's input before using it:
//   world.addService(std::make_unique<Input>());
//   world.addService(std::make_unique<EventSystem>(world));
//
// At frame step 4 it handles each touch of the frame (in the order listed),
// then the left mouse button as the pointer kMousePointerId. Each pointer is
// independent; a finger that is missing from a frame's touches neither moves
// nor lifts. Only the left mouse button makes a pointer.
//
// The element under a point is the topmost object (in draw order, see Widget)
// that is active in the hierarchy and has an active and enabled widget with
// raycastTarget whose rectangle contains the point. Events go to the nearest
// object from there up through the parents that handles them (see
// PointerHandler). A click needs the release over the object that took the
// press, and no drag in between. A canceled touch lifts the pointer without a
// click. While the cursor is locked the mouse starts no drag.
class EventSystem : public Service {
public:
    explicit EventSystem(World& world);

    // How far in pixels a pressed pointer must move from where it went down
    // before a drag begins (for handlers that use the threshold). Default 5.
    float dragThreshold = 5;

    // The topmost interface element at a screen point; null over nothing.
    GameObject* elementAt(Vec2 point) const;
    // Whether the pointer's current position lies over an interface element:
    // kMousePointerId (-1) for the mouse, else a finger id (false when that
    // finger is neither in this frame's touches nor held).
    bool isPointerOverUI(int pointerId = kMousePointerId) const;
    // The object that took this pointer's press while it is held; null otherwise.
    GameObject* pressedObject(int pointerId) const;
    bool isDragging(int pointerId) const;
    // The objects that received a click in this frame, in order (for the test driver).
    const std::vector<Ref<GameObject>>& clicksThisFrame() const { return clicks_; }

    void input(World& world) override;

private:
    struct Pointer {
        int id = kMousePointerId;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vec2 position;
        Vec2 pressPosition;
        Ref<GameObject> press;
        Ref<GameObject> drag;
    };

    Pointer* find(int id);
    const Pointer* find(int id) const;
    void press(Pointer& p, Vec2 position);
    void move(Pointer& p, Vec2 position, bool mayDrag);
    void release(Pointer& p, Vec2 position, bool canceled);
    void handleTouches(const Input& in);
    void handleMouse(const Input& in);
    PointerEvent eventFor(const Pointer& p, Vec2 delta) const;
    // Sends one kind of event to every handler of it on target.
    void send(GameObject* target, PointerEventKind kind, const PointerEvent& e);

    World& world_;
    std::vector<Pointer> pointers_;
    bool warnedNoInput_ = false;
    std::vector<Ref<GameObject>> clicks_;
};

}  // namespace engine
