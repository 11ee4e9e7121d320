// Image's fields and state.
#include "engine/ui/Image.h"

namespace engine {

Value Image::state() const {
    Value::Object s = baseState();
    s["color"] = Value(color);
    s["sprite"] = Value(sprite);
    return Value(std::move(s));
}

// Registers only the two fields declared here; the macro below names Widget as the base type.
void Image::registerType(TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
}

RD_REGISTER_COMPONENT_BASE(Image, Widget)

}  // namespace engine
