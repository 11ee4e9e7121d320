// The autoplay bot inside a stage: from the start area through every firing
// position to the stats panel, with the joystick, the look finger and the buttons.
#pragma once

#include <string>

#include "app/BotFingers.h"

namespace app {

struct StageResult {
    int points = 0;
    std::string time;
    float result = 0;
    float best = 0;
    int shots = 0;
    int hits = 0;
    int level = 0;
    // From the shot timer: seconds from the beep to the first shot (negative without one),
    // and the shots it timed that hit a scoring face.
    float firstShot = -1;
    int timedShots = 0;
    int timedHits = 0;
};

// Plays the loaded stage named stage: walks into the start area, presses
// shooter ready, walks to the firing positions in the order of the stage's
// "Targets" (through each position's "Waypoint" children first), shoots every
// target it can see from each, reloads, ends the stage at the last position and
// confirms the score and stats panels. Throws StageFailed when it cannot go on.
StageResult playLoadedStage(BotFingers& fingers, const std::string& stage);

}  // namespace app
