// The pressed state of the widgets the player presses.
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

// A zero on either side is enough for the warning. rect() borrows another widget's size only when
// both sides of this one are 0, so a size of 100 by 0 counts as its own and is still reported.
void Selectable::start() {
    ScreenRect r = rect();
    if (r.w <= 0 || r.h <= 0)
        world().log().warning(typeName() + " on '" + gameObject().path() +
                              "' has no size and no other widget on its object to take one from;"
                              " the player cannot press it");
}

bool Selectable::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

// Each pointer id is listed once, however often its press arrives. With two fingers down,
// pressed() stays true until both have been lifted.
void Selectable::onPointerDown(const PointerEvent& e) {
    if (!interactable) return;
    if (std::find(pressingPointers_.begin(), pressingPointers_.end(), e.pointerId) ==
        pressingPointers_.end())
        pressingPointers_.push_back(e.pointerId);
}

// Works whether or not the widget is interactable, so one switched off while held still lets go of
// its pointer.
void Selectable::onPointerUp(const PointerEvent& e) {
    std::erase(pressingPointers_, e.pointerId);
}

Value::Object Selectable::selectableState() const {
    Value::Object s = baseState();
    s["interactable"] = Value(interactable);
    s["pressed"] = Value(pressed());
    s["focused"] = Value(focused);
    return s;
}

Value Selectable::state() const {
    return Value(selectableState());
}

void Selectable::registerType(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
}

RD_REGISTER_COMPONENT_BASE(Selectable, Widget)

}  // namespace engine
