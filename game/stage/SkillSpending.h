// Spending skill points on the stats panel: each plus button trades one point
// for an ability, which changes the profile's numbers, and stores and reports them.
#pragma once

namespace engine {
class World;
}
class PlayerController;

class SkillSpending {
public:
    explicit SkillSpending(engine::World& w);

    // Aim: a tighter spread, for the player and while walking.
    void aim();
    // Running: a faster walk; the training range spends nothing.
    void running();
    // Trigger speed: a higher fire rate, at most 3 shots a second.
    void triggerSpeed();

private:
    engine::World& w_;
    PlayerController* profile_;
};
