// The trigger report counter of the physics test scene.
#include "engine/debug/TriggerLog.h"

#include "engine/physics/Collider.h"

namespace engine {

// Enter and exit reports bump separate counters but share lastOther, so the path tells which
// object was reported last and only the counters tell the direction.
void TriggerLog::onTriggerEnter(Collider& other) {
    ++enters;
    lastOther = other.gameObject().path();
}

void TriggerLog::onTriggerExit(Collider& other) {
    ++exits;
    lastOther = other.gameObject().path();
}

void TriggerLog::registerType(TypeBuilder<TriggerLog>& t) {
    t.field("enters", &TriggerLog::enters);
    t.field("exits", &TriggerLog::exits);
    t.field("lastOther", &TriggerLog::lastOther);
}

RD_REGISTER_COMPONENT(TriggerLog)

}  // namespace engine
