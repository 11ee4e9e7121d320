// Picks the graphics quality level from the processor count and memory size
// each time the menu starts, until the player has completed a first stage.
#pragma once

#include "engine/core/Registry.h"

class Autodetect : public engine::Component {
public:
    static void registerType(engine::TypeBuilder<Autodetect>&) {}
    void start() override;

    // The cloud record's "GameStarts": 5 once a first stage was completed
    // while signed in; 0 while the record does not hold it.
    static int CloudGameStarts(engine::World& world);
};
