// Turns its object about the vertical axis, for a model shown off in a menu.
#pragma once

#include "engine/core/Registry.h"

class TurnTable : public engine::Component {
public:
    // Positive turns right, seen from above.
    float degreesPerSecond = 30;

    static void registerType(engine::TypeBuilder<TurnTable>& t);
    void update() override;
};
