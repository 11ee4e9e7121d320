// A tutorial volume's hints: shown one after another, each pausing the game
// until the player taps. The player's controller starts them as the player
// walks into the volume.
#pragma once

#include <vector>

#include "engine/core/Registry.h"
#include "game/stage/PlayerVolume.h"

class ShowHint : public engine::Component, public PlayerVolume {
public:
    // The hint panels, in the order they are shown.
    std::vector<engine::Ref<engine::GameObject>> hint;

    static void registerType(engine::TypeBuilder<ShowHint>& t);

    // Shows the next hint and stops game time until it is tapped away.
    void ShowTutorial();
    void update() override;

    // Whether a hint is on screen, waiting for a tap.
    bool showing() const { return active; }

    void playerEntered() override { ShowTutorial(); }
    // A hint stays up until it is tapped away, wherever the player stands.
    void playerLeft() override {}

private:
    int viewedHint = 0;
    bool active = false;
};
