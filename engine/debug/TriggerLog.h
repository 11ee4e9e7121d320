// Counts the trigger reports its object receives: a probe for the engine's physics test
// scene, so the driver can see volumes entered and left.
#pragma once

#include <string>

#include "engine/core/Registry.h"

namespace engine {

class TriggerLog : public Component {
public:
    int enters = 0;
    int exits = 0;
    // Path of the object of the collider last reported (entering or leaving).
    std::string lastOther;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void registerType(TypeBuilder<TriggerLog>& t);
};

}  // namespace engine
