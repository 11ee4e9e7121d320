// One avatar of the control layout editor: dragged to a new place, which is
// stored when the drag ends, and tapped to be selected for scaling.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/PointerHandler.h"

class ButtonPlacementManager;

// Which on-screen control an avatar stands for; the names form the stored
// position keys ("RightFire_X").
enum class uiElement {
    Joystick = 0,
    LeftFire = 1,
    LeftReload = 2,
    RightFire = 3,
    RightReload = 4,
    LeftAim = 5,
    RightAim = 6,
    JoyHandle = 7,
};

// The name of a value, as the position keys spell it; "" outside the enumeration.
const char* uiElementName(uiElement e);

// Scenes name the control ("RightFire") or give its number; anything else is
// refused when the scene loads.
template <>
struct engine::FieldTraits<uiElement, void> {
    static const char* typeName() { return "uiElement"; }
    static std::string readPlain(const Value& v, uiElement& out);
    static std::string read(const Value& v, uiElement& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(uiElement e, ResolveContext&) { return Value(uiElementName(e)); }
};

class ButtonsPosManager : public engine::Component, public engine::PointerHandler {
public:
    uiElement UIelement = uiElement::Joystick;

    static void registerType(engine::TypeBuilder<ButtonsPosManager>& t);

    // Places the avatar where it was last dropped and gives it its stored scale.
    void start() override;

    bool handles(engine::PointerEventKind kind) const override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void onPointerClick(const engine::PointerEvent& e) override;

    // Moves the avatar to a screen position, keeping its depth, and stores it as a drop would.
    void PlaceAt(engine::Vec2 position);

private:
    void SavePosition(engine::Vec3 position);

    engine::Ref<ButtonPlacementManager> placeManager;
};
