// Shortcuts for the menu tests: the main menu after its first-run step, the
// log lines that start with a text, and frames until a scene has arrived.
#pragma once

#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"

namespace gametest {

inline void startMainMenu(GameWorld& g) {
    g.load("MainMenu5");
    g.frames(1);
}

// Runs frames until the active scene is the one named (at most n frames); answers whether it came.
inline bool framesUntilScene(GameWorld& g, const std::string& scene, int n = 240) {
    for (int i = 0; i < n && g.world().activeScene().name() != scene; ++i)
        g.frames(1);
    return g.world().activeScene().name() == scene;
}

// The texts of the log lines taken since the last call that begin with prefix.
inline std::vector<std::string> takeLogLines(GameWorld& g, const std::string& prefix) {
    std::vector<std::string> out;
    for (const engine::LogLine& l : g.world().log().takeLines())
        if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
}

inline bool showing(GameWorld& g, const std::string& path) {
    engine::GameObject* o = g.world().findPath(path);
    return o && o->activeInHierarchy();
}

// The names of the root objects kept across loads, leaving out the online
// services' objects, which the menu keeps for the whole launch.
inline std::vector<std::string> keptRoots(GameWorld& g) {
    std::vector<std::string> out;
    for (engine::GameObject* r : g.world().keptScene().roots())
        if (r->alive() && !r->compareTag("GameService") && !r->compareTag("PlayService") &&
            !r->compareTag("AdsManager"))
            out.push_back(r->name());
    return out;
}

}  // namespace gametest
