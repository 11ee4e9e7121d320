// Registration of the component the test scenes bind to.
#include "tests/engine/ui/UiTestTarget.h"

namespace uitest {

void UiTestTarget::registerType(engine::TypeBuilder<UiTestTarget>& t) {
    t.op("Fire", &UiTestTarget::Fire);
    t.op("Ping", &UiTestTarget::Ping);
    t.op("SetVolume", &UiTestTarget::SetVolume);
    t.op("SetSound", &UiTestTarget::SetSound);
    t.op("Say", &UiTestTarget::Say);
}

RD_REGISTER_COMPONENT(UiTestTarget)

}  // namespace uitest
