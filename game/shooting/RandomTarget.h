// A placeholder replaced at scene start by one target drawn from a list of templates.
#pragma once

#include <vector>

#include "engine/core/Registry.h"

class RandomTarget : public engine::Component {
public:
    std::vector<engine::TemplateRef> targets;

    static void registerType(engine::TypeBuilder<RandomTarget>& t) {
        t.field("targets", &RandomTarget::targets);
    }
    void start() override;
};
