// Registration of the plain interface rectangle.
#include "engine/render/ScreenRect.h"

namespace engine {

void ScreenRect::registerType(TypeBuilder<ScreenRect>& t) {
    t.field("size", &ScreenRect::size);
    t.field("color", &ScreenRect::color);
    t.field("texture", &ScreenRect::texture);
}
RD_REGISTER_COMPONENT(ScreenRect)

}  // namespace engine
