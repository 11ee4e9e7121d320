// The best results kept on this device, as the online side sees them: shown in place of the
// online leaderboard while the player is signed out. The panel belongs to the menus and
// implements this; it is found on the object tagged "OfflineResults".
#pragma once

#include "engine/core/World.h"
#include "game/common/Lookup.h"

class OfflineBoard {
public:
    // The board on the object tagged "OfflineResults", or null in a scene without one.
    static OfflineBoard* of(engine::World& w) {
        return lookup::componentOf<OfflineBoard>(w.findTagged("OfflineResults"));
    }

    virtual void ShowOfflineResults() = 0;
    virtual void HideOfflineResults() = 0;

protected:
    ~OfflineBoard() = default;
};
