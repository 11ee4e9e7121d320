// The first-run step of the menu scene: ends a running challenge series,
// resets the navigation keys and writes the defaults of the profile,
// sensitivity, scale and sight keys that read 0.
#pragma once

#include "engine/core/Registry.h"

class InitData : public engine::Component {
public:
    static void registerType(engine::TypeBuilder<InitData>&) {}
    void start() override;
};
