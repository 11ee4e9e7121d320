// A button: a click on it raises onClick, which runs the operations bound in
// the scene and the listeners added in code.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A button usually shares its object with the Image that shows it and, left
// without a size, takes the image's rectangle (see Widget::size).
class Button : public Selectable {
public:
    // Raised when the player clicks the button while it is interactable.
    // Scene files bind it as "onClick": [{"target", "component", "op", "arg"}].
    UiEvent<> onClick{"onClick"};

    bool handles(PointerEventKind kind) const override;
    void onPointerClick(const PointerEvent& e) override;

    static void registerType(TypeBuilder<Button>& t);
};

}  // namespace engine
