// The panel of the best result reached in each stage, read from the store;
// what the player sees instead of the online leaderboard when signed out.
#pragma once

#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/online/OfflineBoard.h"

class OfflineResults : public engine::Component, public OfflineBoard {
public:
    engine::Ref<engine::GameObject> offlineResults;
    // Position i shows the stage scene "level " + (i + 1).
    std::vector<engine::Ref<engine::Text>> stageScoreTexts;

    static void registerType(engine::TypeBuilder<OfflineResults>& t);
    void ShowOfflineResults() override;
    void HideOfflineResults() override;
};
