// Registration of the sky and fog settings.
#include "engine/render/Sky.h"

namespace engine {

void Sky::registerType(TypeBuilder<Sky>& t) {
    t.field("topColor", &Sky::topColor);
    t.field("horizonColor", &Sky::horizonColor);
    t.field("groundColor", &Sky::groundColor);
    t.field("fogColor", &Sky::fogColor);
    t.field("fogDensity", &Sky::fogDensity);
}
RD_REGISTER_COMPONENT(Sky)

}  // namespace engine
