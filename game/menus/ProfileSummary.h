// The main menu's line about the player: level and experience towards the next level.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class ProfileSummary : public engine::Component {
public:
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> experienceText;

    static void registerType(engine::TypeBuilder<ProfileSummary>& t);
    void update() override;
};
