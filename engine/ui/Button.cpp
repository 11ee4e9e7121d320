// Buttons: a click raises onClick.
#include "engine/ui/Button.h"

namespace engine {

bool Button::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handles(kind);
}

void Button::onPointerClick(const PointerEvent&) {
    // handles() accepts a click whatever this flag says, so a button that is not interactable
    // drops the click here and raises nothing.
    if (!interactable) return;
    onClick.invoke(*this);
}

void Button::registerType(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick);
}

RD_REGISTER_COMPONENT_BASE(Button, Selectable)

}  // namespace engine
