// Registration of the directional light.
#include "engine/render/Light.h"

namespace engine {

void Light::registerType(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("ambientColor", &Light::ambientColor);
}
RD_REGISTER_COMPONENT(Light)

}  // namespace engine
