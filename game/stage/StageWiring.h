// Finds the stage's partners and its interface by the names of the stage's
// scene contract, once, when the stage controller starts.
#pragma once

class GameManager;

class StageWiring {
public:
    explicit StageWiring(GameManager& gm) : gm_(gm) {}

    // The profile, the clock, walking, the interface root with its HUD, and the gun holder.
    void findPartners();
    // Every panel, text, slider and control of the interface, then the aim buttons by name.
    void findInterface();

private:
    void findScorePanel();
    void findStatsPanel();
    void findHud();
    void findControls();

    GameManager& gm_;
};
