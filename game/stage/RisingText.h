// Text in the world that rises and fades, then goes: the points a hit scored.
#pragma once

#include "engine/core/Registry.h"

class RisingText : public engine::Component {
public:
    // Metres a second upward, and seconds until the text is gone.
    float speed = 0.5f;
    float lifetime = 0.9f;

    static void registerType(engine::TypeBuilder<RisingText>& t);

    void start() override;
    void update() override;

private:
    double born_ = 0;
    float alpha_ = 1;
};
