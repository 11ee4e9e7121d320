// The on-screen controls as the player laid them out in the layout editor:
// positions, which right-hand buttons show, sizes, and the aim buttons that
// automatic sights make unnecessary. Applied once when a stage starts.
#pragma once

namespace engine {
class PreferenceStore;
}
class GameManager;

class ControlLayout {
public:
    ControlLayout(GameManager& gm, engine::PreferenceStore& prefs) : gm_(gm), prefs_(prefs) {}

    // Every step, in the order a stage start needs them.
    void apply();

    void placeSavedPositions();
    void showRightHandControls();
    void scaleSavedSizes();
    void applyAutomaticSights();

private:
    GameManager& gm_;
    engine::PreferenceStore& prefs_;
};
