// The base of the widgets the player presses (buttons, toggles, sliders): an
// interactable flag and a pressed state the renderer can show.
#pragma once

#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/ui/Widget.h"

namespace engine {

class Selectable : public Widget, public PointerHandler {
public:
    // Sizeless by default: the image on the same object gives the rectangle.
    Selectable() { size = {}; }

    // When false the widget ignores the pointer (it still hides what lies under it). Default true.
    bool interactable = true;
    // Holds the focus of a pointer-free player (a gamepad at a menu); drawn
    // with a highlight frame. Set by MenuFocus, false otherwise.
    bool focused = false;

    // True while a pointer that went down on it is held (wherever it is now),
    // until a drag handled by another object takes the press away.
    bool pressed() const { return !pressingPointers_.empty(); }

    bool handles(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { pressingPointers_.clear(); }
    // Warns when the widget has no rectangle the player could press.
    void start() override;

    // Adds "interactable" and "pressed".
    Value state() const override;

    static void registerType(TypeBuilder<Selectable>& t);

protected:
    Value::Object selectableState() const;

private:
    std::vector<int> pressingPointers_;
};

}  // namespace engine
