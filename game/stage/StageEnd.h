// The way out of a stage: the end button stops it, the score panel shows the
// result, the stats panel lets the player spend skill points, and its next
// button goes on to the series' next stage, the series' results or the menu.
#pragma once

namespace engine {
class World;
}

class StageEnd {
public:
    explicit StageEnd(engine::World& w) : w_(w) {}

    // The stats panel shows, the armed gun is disarmed and game time stops.
    void endRound();
    // Records the result and shows it.
    void showScorePanel();
    void scorePanelNext();
    // The stats panel; walking stops while it is open.
    void showStatsPanel();
    void statsPanelNext();
    // The series' total goes to the leaderboard, its stage rates are forgotten, back to the menu.
    void finishGame();
    // The series' total with its finish button, after the last stage of a series.
    void showChallengeScore();

private:
    engine::World& w_;
};
