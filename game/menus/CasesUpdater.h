// The case counter of the weapon screen: the spent cases the player can pay with.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class CasesUpdater : public engine::Component {
public:
    engine::Ref<engine::Text> cases;

    static void registerType(engine::TypeBuilder<CasesUpdater>& t);
    void update() override;
};
