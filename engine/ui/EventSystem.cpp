// Hit-testing pointers against the interface and delivering press, click and
// drag events to the elements under them.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// One matching widget on the object is enough. Children are not looked at here: hitInTree tests
// each of them separately, so a child can catch a point that lies outside its parent's rectangle.
bool catchesPointer(const GameObject& o, Vec2 point) {
    for (Component* c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c);
        if (w && w->raycastTarget && w->isActiveAndEnabled() && w->rect().contains(point))
            return true;
    }
    return false;
}

// Depth-first in child order; an inactive object hides its whole subtree.
void hitInTree(GameObject& o, Vec2 point, GameObject*& top) {
    if (!o.activeInHierarchy()) return;
    // Later hits overwrite earlier ones, so a child beats its parent and a later sibling beats an
    // earlier one. For a point inside a panel and its two overlapping children A and B, top
    // becomes the panel, then A, and ends as B.
    if (catchesPointer(o, point)) top = &o;
    for (Transform* c : o.transform().children())
        hitInTree(c->gameObject(), point, top);
}

// Disabled handlers do not count, so the upward searches below pass over an object whose only
// handler is switched off and go on to its parent.
bool handlesOnObject(const GameObject& o, PointerEventKind kind) {
    for (Component* c : o.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && c->isActiveAndEnabled() && h->handles(kind)) return true;
    }
    return false;
}

// The object itself or the nearest parent with a handler of this kind.
GameObject* handlerAbove(GameObject* o, PointerEventKind kind) {
    // A handler may have destroyed the object since the hit test, so this is checked before its
    // transform is used.
    if (!o || !o->alive()) return nullptr;
    for (Transform* t = &o->transform(); t; t = t->parent())
        if (handlesOnObject(t->gameObject(), kind)) return &t->gameObject();
    return nullptr;
}

// One handler for any of the three drag kinds makes an object the target of the whole drag.
// BeginDrag, Drag and EndDrag then all go to this nearest object, even if a parent handles a kind
// that it does not.
GameObject* dragHandlerAbove(GameObject* o) {
    if (!o || !o->alive()) return nullptr;
    for (Transform* t = &o->transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (handlesOnObject(g, PointerEventKind::BeginDrag) ||
            handlesOnObject(g, PointerEventKind::Drag) ||
            handlesOnObject(g, PointerEventKind::EndDrag))
            return &g;
    }
    return nullptr;
}

// A drag starts at the first move when any drag handler on the object asks for that.
bool usesThreshold(const GameObject& o) {
    for (Component* c : o.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && c->isActiveAndEnabled() && !h->usesDragThreshold()) return false;
    }
    return true;
}

// The names only label the call given to World::guarded in send(); which handler method runs is
// decided by the switch there.
const char* stepName(PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Down:
            return "onPointerDown";
        case PointerEventKind::Up:
            return "onPointerUp";
        case PointerEventKind::Click:
            return "onPointerClick";
        case PointerEventKind::BeginDrag:
            return "onBeginDrag";
        case PointerEventKind::Drag:
            return "onDrag";
        case PointerEventKind::EndDrag:
            return "onEndDrag";
    }
    return "?";
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // A default Pointer already has the id kMousePointerId. This entry must exist for as long as
    // the system does, because handleMouse uses the result of find() without a null test.
    pointers_.push_back(Pointer{});  // the mouse
}

GameObject* EventSystem::elementAt(Vec2 point) const {
    // The walk follows the draw order (the active scene, then the kept
    // objects over it), so the last hit is the one drawn on top.
    GameObject* top = nullptr;
    // The order of the two scenes matters: a hit among the kept objects replaces one from the
    // active scene, just as a later root replaces an earlier one.
    for (const Scene* s : {&world_.activeScene(), &world_.keptScene()})
        for (GameObject* r : s->roots())
            hitInTree(*r, point, top);
    return top;
}

// Returns null for a finger that is not tracked. The result points into pointers_, so it must not
// be used after an element has been added to or erased from that vector.
EventSystem::Pointer* EventSystem::find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::find(int id) const {
    for (const Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

bool EventSystem::isPointerOverUI(int pointerId) const {
    const Input* in = world_.service<Input>();
    if (pointerId == kMousePointerId) return in && elementAt(in->mousePosition());
    // This frame's touch comes first because its position is newer than the one stored at the last
    // move, for instance when another component asks before the touch has been handled.
    if (in)
        if (const Touch* t = in->touchOfFinger(pointerId)) return elementAt(t->position);
    // A held finger that is missing from this frame's touches is tested at its last known
    // position.
    const Pointer* p = find(pointerId);
    return p && p->down && elementAt(p->position);
}

// This can also be an object that only handles clicks, since press() falls back to one. It turns
// null before the release if a drag on another object takes the press away.
GameObject* EventSystem::pressedObject(int pointerId) const {
    const Pointer* p = find(pointerId);
    return p && p->down ? p->press.get() : nullptr;
}

bool EventSystem::isDragging(int pointerId) const {
    const Pointer* p = find(pointerId);
    return p && p->down && p->dragging;
}

// The hit test runs anew on each call, so objectUnderPointer shows the interface as it is now.
// That is why callers build a new event after handlers have run instead of reusing an earlier one.
PointerEvent EventSystem::eventFor(const Pointer& p, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.objectUnderPointer = elementAt(p.position);
    e.pressObject = p.press.get();
    return e;
}

// Delivers to the target only and does not climb; callers find the right object first with
// handlerAbove or dragHandlerAbove. A null or destroyed target is skipped, so callers may pass
// p.press.get() or p.drag.get() without testing it.
void EventSystem::send(GameObject* target, PointerEventKind kind, const PointerEvent& e) {
    if (!target || !target->alive()) return;
    // A copy: a handler may add or remove components.
    std::vector<Component*> components = target->components();
    for (Component* c : components) {
        auto* h = dynamic_cast<PointerHandler*>(c);
        // Tested for each component just before its turn, so a handler that disables a later
        // component on the same object also keeps the event from it.
        if (!h || !c->isActiveAndEnabled() || !h->handles(kind)) continue;
        world_.guarded(*c, stepName(kind), [&] {
            switch (kind) {
                case PointerEventKind::Down:
                    h->onPointerDown(e);
                    break;
                case PointerEventKind::Up:
                    h->onPointerUp(e);
                    break;
                case PointerEventKind::Click:
                    h->onPointerClick(e);
                    break;
                case PointerEventKind::BeginDrag:
                    h->onBeginDrag(e);
                    break;
                case PointerEventKind::Drag:
                    h->onDrag(e);
                    break;
                case PointerEventKind::EndDrag:
                    h->onEndDrag(e);
                    break;
            }
        });
    }
}

// Clears what is left of the previous press, then picks two targets from the same hit: one for the
// press and click, and one for a possible drag.
void EventSystem::press(Pointer& p, Vec2 position) {
    p.down = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.position = position;
    p.pressPosition = position;
    p.press = nullptr;
    p.drag = nullptr;
    PointerEvent e = eventFor(p, {});
    GameObject* hit = e.objectUnderPointer;
    GameObject* target = handlerAbove(hit, PointerEventKind::Down);
    if (target) {
        // Stored before sending, so pressedObject() already gives the target inside onPointerDown.
        // The event was built while p.press was still null, so its pressObject has to be filled in
        // by hand.
        p.press = target;
        e.pressObject = target;
        send(target, PointerEventKind::Down, e);
    } else {
        // Nothing takes the press itself, but a click handler still may get the click.
        p.press = handlerAbove(hit, PointerEventKind::Click);
    }
    // Searched from the element that was hit, not from the press target, so the two can differ: a
    // button inside a draggable list takes the press while the list gets the drag. It comes after
    // the Down event, so changes made by that handler count.
    p.drag = dragHandlerAbove(hit);
}

void EventSystem::move(Pointer& p, Vec2 position, bool mayDrag) {
    Vec2 delta = position - p.position;
    // A pointer that stays in place sends nothing, so a held finger or mouse gives no stream of
    // Drag events with a zero delta.
    if (delta == Vec2{}) return;
    p.position = position;
    GameObject* dragObject = p.drag.get();
    if (!p.down || !dragObject) return;
    if (!p.dragging) {
        // Only the start of a drag is held back. One that is already running continues even if
        // mayDrag turns false.
        if (!mayDrag) return;
        // Measured from the press position and not from the last move, so slow movement adds up.
        // With a threshold of 5 and a press at (100, 100), a move to (103, 100) is 3 away and
        // waits; the next one to (103, 104) is exactly 5 away and starts the drag, though that
        // step was only 4.
        bool far = (position - p.pressPosition).length() >= dragThreshold;
        if (!far && usesThreshold(*dragObject)) return;
        // Both flags change before BeginDrag is sent, so isDragging() is true inside the handler.
        // The click is lost for good, even if the pointer returns to where it went down.
        p.dragging = true;
        p.eligibleForClick = false;
        send(dragObject, PointerEventKind::BeginDrag, eventFor(p, delta));
        // The drag takes the press away from another object that had it.
        GameObject* pressed = p.press.get();
        // The other object gets its Up now, and clearing p.press keeps release() from sending a
        // second one. When the same object has both press and drag, it keeps the press and gets Up
        // at the real release.
        if (pressed && pressed != dragObject) {
            send(pressed, PointerEventKind::Up, eventFor(p, delta));
            p.press = nullptr;
        }
    }
    // The move that starts a drag sends BeginDrag and then Drag with the same delta, so a handler
    // that adds up the deltas in both counts it twice. The target is read again because the
    // handlers above may have destroyed it.
    send(p.drag.get(), PointerEventKind::Drag, eventFor(p, delta));
}

// The order is Up, then Click, then EndDrag. The pointer's state is cleared last, so
// pressedObject() and isDragging() still answer for this press inside those handlers.
void EventSystem::release(Pointer& p, Vec2 position, bool canceled) {
    Vec2 delta = position - p.position;
    p.position = position;
    GameObject* pressed = p.press.get();
    send(pressed, PointerEventKind::Up, eventFor(p, delta));
    // Looked up after the release, which may have changed the interface.
    PointerEvent e = eventFor(p, delta);
    // The search from the element now under the pointer must end at the object that took the
    // press. Pressing a button's label and releasing over its icon still clicks, since both lead
    // up to the button. An object that took the press but has no click handler gets no click.
    if (!canceled && p.eligibleForClick && pressed && pressed->alive() &&
        handlerAbove(e.objectUnderPointer, PointerEventKind::Click) == pressed) {
        // Recorded before sending, so clicksThisFrame() already lists the object while its click
        // handler runs.
        clicks_.push_back(pressed);
        send(pressed, PointerEventKind::Click, e);
    }
    if (p.dragging) send(p.drag.get(), PointerEventKind::EndDrag, eventFor(p, delta));
    p.down = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press = nullptr;
    p.drag = nullptr;
}

void EventSystem::handleTouches(const Input& in) {
    // Copied: handlers run in between and must not see the list change under them.
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        Pointer* p = find(t.fingerId);
        std::string finger = "finger " + std::to_string(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                if (p && p->down) {
                    world_.log().warning(
                        "interface: " + finger +
                        " began again without ending; its earlier touch is canceled");
                    // The old touch ends where it was last seen, with an Up and, if it was
                    // dragging, an EndDrag, but no click. The new press then starts from a cleared
                    // pointer.
                    release(*p, p->position, true);
                }
                if (!p) {
                    // Adding may move the whole vector, so p is taken from it only afterwards.
                    pointers_.push_back(Pointer{});
                    p = &pointers_.back();
                    p->id = t.fingerId;
                }
                press(*p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Without a press there is no start position or target to work with, so the touch
                // is reported and skipped rather than treated as a new press.
                if (!p || !p->down) {
                    world_.log().warning("interface: " + finger +
                                         " moved without having begun; the touch was ignored");
                    break;
                }
                move(*p, t.position, true);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!p || !p->down) {
                    world_.log().warning("interface: " + finger +
                                         " ended without having begun; the touch was ignored");
                    break;
                }
                release(*p, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }
    // Lifted fingers are forgotten; the mouse pointer stays.
    std::erase_if(pointers_, [](const Pointer& p) { return p.id != kMousePointerId && !p.down; });
}

void EventSystem::handleMouse(const Input& in) {
    Pointer* m = find(kMousePointerId);
    Vec2 pos = in.mousePosition();
    bool pressedNow = in.mouseButtonDown(kMouseLeft);
    bool releasedNow = in.mouseButtonUp(kMouseLeft);
    bool mayDrag = in.cursorLockState() != CursorLockMode::Locked;
    // Both edges in one frame: the order depends on whether it was held before.
    if (m->down) {
        // While the button stays held, the frame is just a move. A release goes straight to
        // release() without a move() first, so the last stretch of movement arrives as the delta
        // of the Up event and cannot start a drag.
        if (!releasedNow) return move(*m, pos, mayDrag);
        release(*m, pos, false);
        if (pressedNow) press(*m, pos);
    } else if (pressedNow) {
        // A press and release within one frame still gives a full Down, Up and Click at the same
        // position.
        press(*m, pos);
        if (releasedNow) release(*m, pos, false);
    } else {
        m->position = pos;
    }
}

void EventSystem::input(World& world) {
    Input* in = world.service<Input>();
    if (!in) {
        // This runs every frame, so the flag keeps a missing service from filling the log.
        if (!warnedNoInput_) {
            warnedNoInput_ = true;
            world.log().warning("interface: the event system has no Input service to read from");
        }
        return;
    }
    // Must come before anything is read, since this system may run ahead of Input in the same
    // frame.
    in->beginFrame(world.frameCount());
    // Emptied before the touches and the mouse are handled, so the list holds the clicks of one
    // frame only.
    clicks_.clear();
    handleTouches(*in);
    handleMouse(*in);
}

}  // namespace engine
