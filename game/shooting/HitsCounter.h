// Limits how many hits on a target can score; every hit is counted.
#pragma once

#include "engine/core/Registry.h"

class HitsCounter : public engine::Component {
public:
    int maximumHits = 0;
    int hits = 0;

    static void registerType(engine::TypeBuilder<HitsCounter>& t) {
        t.field("maximumHits", &HitsCounter::maximumHits);
        t.field("hits", &HitsCounter::hits);
    }
};
