// Writes the stage's numbers into the HUD, the stats panel and the score
// panel that the stage controller found at its start.
#pragma once

#include <string>

class GameManager;

class HudWriter {
public:
    explicit HudWriter(GameManager& gm) : gm_(gm) {}

    // Both experience bars span the player's current level, as the profile holds it now.
    void setExperienceRanges();
    // The slow-changing texts only when the controller's `updated` flag asks for it; the clock
    // every frame.
    void refreshHud();
    void refreshStatsPanel();
    void refreshScorePanel();
    // Rounds in the active gun's magazine / spare magazines.
    std::string ammoText();

private:
    void refreshIndicators();

    GameManager& gm_;
};
