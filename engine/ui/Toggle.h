// A toggle (a check box): a click flips it on or off and raises onValueChanged.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable {
public:
    // Raised with the new state whenever it changes through a click or setIsOn.
    // Scene files bind it like a button's onClick; an operation taking a bool
    // and given no "arg" receives the new state.
    UiEvent<bool> onValueChanged{"onValueChanged"};

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes. Allowed at any time.
    void setIsOn(bool on);
    // Changes the state without raising anything (the scene's "isOn" field, the driver's writes).
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    bool handles(PointerEventKind kind) const override;
    void onPointerClick(const PointerEvent& e) override;

    // Adds "isOn".
    Value state() const override;

    static void registerType(TypeBuilder<Toggle>& t);

private:
    bool isOn_ = true;
};

}  // namespace engine
