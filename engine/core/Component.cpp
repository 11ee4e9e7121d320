// Components: enabling, and the routines they own.
#include "engine/core/Component.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

// Passes a component's enable changes and routine requests to its world, which runs the lifecycle
// steps and the routines.
Component::~Component() = default;

std::string Component::typeName() const {
    if (type_) return type_->name;
    return typeid(*this).name();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    // While the object is being built or is inactive, only the flag changes and no step runs from
    // here.
    if (!object_->live_ || !object_->activeInHierarchy()) return;
    if (enabled)
        world().runAwakeAndEnable(*this);
    else
        world().runDisable(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    world().stopRoutine(*this, id);
}
void Component::stopAllRoutines() {
    world().stopRoutines(*this);
}

}  // namespace engine
