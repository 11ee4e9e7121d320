// The best result reached in one stage, shown on that stage's button.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class StageBest : public engine::Component {
public:
    // The stage scene's name, as its best result is stored ("level 3").
    std::string stage;
    engine::Ref<engine::Text> text;

    static void registerType(engine::TypeBuilder<StageBest>& t);
    void onEnable() override;
};
