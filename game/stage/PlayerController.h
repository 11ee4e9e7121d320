// The player profile: experience, level, skill points and abilities loaded
// from the store, the values that drive shooting and walking, the stage's
// points, and the reactions to entering and leaving the stage's trigger volumes.
#pragma once

#include "engine/core/Registry.h"

class GameManager;
class Timer;

class PlayerController : public engine::Component {
public:
    float xp = 0;
    int level = 1;
    float aimAbility = 1;
    float reloadingAbility = 1;
    float runningAbility = 1;
    float triggerSpeedAbility = 0;
    float playerSpread = 0.3f;
    float reloadingSpeed = 1;
    float movementSpeed = 3;
    float fireRate = 1.5f;
    float lastLevelXP = 0;
    float nextLevelXp = 0.5f;
    int score = 0;
    int skillPoints = 0;
    bool canReload = true;
    int equipedMags = 30;
    engine::Ref<engine::GameObject> endRunButton;
    engine::Ref<engine::GameObject> shooterReadyPanel;
    engine::Ref<engine::GameObject> challGen;
    engine::Ref<GameManager> gameManager;
    engine::Ref<Timer> timer;

    static void registerType(engine::TypeBuilder<PlayerController>& t);

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void LevelProgress();
};
