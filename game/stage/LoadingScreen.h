// The loading screen as the stage sees it: the stage's menu buttons open the tutorial through
// it. It lives on the kept object named "LoadUI", which the menus bring and which implements
// this, so the stage reaches it without knowing how scenes are loaded.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "game/common/Lookup.h"

class LoadingScreen {
public:
    // The loading screen on the first active object named "LoadUI", or null.
    static LoadingScreen* of(engine::World& w) {
        return lookup::componentOf<LoadingScreen>(w.findNamed("LoadUI"));
    }

    // Shows the loading screen and loads the scene of that name behind it.
    virtual void LoadLevel(std::string levelName) = 0;

protected:
    ~LoadingScreen() = default;
};
