// The challenge series as the stage sees it: how many stages it has, and opening the next one
// when a stage of the series ends. The series lives on a kept object tagged
// "ChallengeGenerator", which the menus bring and which implements this, so the stage reaches
// it without knowing how the stages are drawn.
#pragma once

#include "engine/core/World.h"
#include "game/common/Lookup.h"

class ChallengeSeries {
public:
    // The series on the object tagged "ChallengeGenerator", or null outside a series.
    static ChallengeSeries* of(engine::World& w) {
        return lookup::componentOf<ChallengeSeries>(w.findTagged("ChallengeGenerator"));
    }
    // The number of stages of the running series, or 0 without one.
    static int stagesIn(engine::World& w) {
        ChallengeSeries* s = of(w);
        return s ? s->stageCount() : 0;
    }

    virtual int stageCount() const = 0;
    // Draws the next stage and has the loading screen open it.
    virtual void OpenNextStage() = 0;

protected:
    ~ChallengeSeries() = default;
};
