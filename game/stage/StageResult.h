// The stage's result when it ends: the shots fired, the rate of points per
// second, the stage's best, the series total, and the spent cases counted
// when the player moves on.
#pragma once

namespace engine {
class World;
}

class StageResult {
public:
    explicit StageResult(engine::World& w) : w_(w) {}

    // Stops the clock and stores the shots, this stage's rate, a new best, and in a series the
    // stage's rate and the series total.
    void record();
    // Adds the stage's shots to the cases and marks the tutorial as done.
    void countCases();
    // Forgets the series' per-stage rates once the series total has gone to the leaderboard.
    void clearSeries();

private:
    engine::World& w_;
};
