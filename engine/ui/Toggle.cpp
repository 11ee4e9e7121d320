// Toggles: a click flips the state.
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    // Setting the same state again raises nothing. The new state is stored before the event goes
    // out, so listeners that call isOn() already see it.
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(*this, on);
}

bool Toggle::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handles(kind);
}

void Toggle::onPointerClick(const PointerEvent&) {
    // Only clicks are refused here; setIsOn still changes a toggle that is not interactable.
    if (!interactable) return;
    setIsOn(!isOn_);
}

Value Toggle::state() const {
    Value::Object s = selectableState();
    s["isOn"] = Value(isOn_);
    return Value(std::move(s));
}

void Toggle::registerType(TypeBuilder<Toggle>& t) {
    t.property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

RD_REGISTER_COMPONENT_BASE(Toggle, Selectable)

}  // namespace engine
