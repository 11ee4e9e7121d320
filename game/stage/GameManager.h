// The stage controller: wires a stage together at its start (the stored
// volumes, control layout and chosen gun), keeps the HUD and the result panels
// current, and handles a false start.
#pragma once

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/stage/StageMovement.h"

namespace engine {
class PreferenceStore;
}
class PlayerController;
class Timer;

class GameManager : public engine::Component {
public:
    engine::AssetRef<engine::AudioMixer> gameSound;
    bool TrainingRange = false;
    bool TestRange = false;
    bool debugMode = false;
    engine::Ref<engine::GameObject> guns;
    engine::Ref<PlayerController> playerController;
    engine::Ref<Timer> timer;
    engine::InterfaceRef<StageMovement> movement;
    engine::Ref<engine::GameObject> activeGun;
    engine::Ref<engine::Text> gameScore;
    engine::Ref<engine::Text> LevelHudText;
    engine::Ref<engine::Text> pointsNumberText;
    engine::Ref<engine::Text> aimText;
    engine::Ref<engine::Text> realoadText;
    engine::Ref<engine::Text> runText;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> magsText;
    engine::Ref<engine::Text> speedVal;
    engine::Ref<engine::Text> stagePoints;
    engine::Ref<engine::Text> bestScore;
    engine::Ref<engine::Text> overalScore;
    engine::Ref<engine::Text> stageScore;
    engine::Ref<engine::Text> shotsFired;
    engine::Ref<engine::Text> finalTime;
    engine::Ref<engine::GameObject> UI;
    engine::Ref<engine::GameObject> HUD;
    engine::Ref<engine::GameObject> statsPanel;
    engine::Ref<engine::GameObject> plusButtons;
    engine::Ref<engine::GameObject> pointsAvailaibe;
    engine::Ref<engine::GameObject> indicators;
    engine::Ref<engine::GameObject> controlls;
    engine::Ref<engine::GameObject> rightFire;
    engine::Ref<engine::GameObject> leftFire;
    engine::Ref<engine::GameObject> rightReload;
    engine::Ref<engine::GameObject> leftReload;
    engine::Ref<engine::GameObject> joystick;
    engine::Ref<engine::GameObject> joyHanlde;
    engine::Ref<engine::GameObject> aimLeft;
    engine::Ref<engine::GameObject> aimRight;
    engine::Ref<engine::GameObject> aimUIButtonL;
    engine::Ref<engine::GameObject> aimUIButtonR;
    engine::Ref<engine::GameObject> scorePanel;
    engine::Ref<engine::Slider> xpSlider;
    engine::Ref<engine::Slider> xpSliderHUD;
    // False asks the HUD to redraw its slow-changing texts on the next frame.
    bool updated = false;

    static void registerType(engine::TypeBuilder<GameManager>& t);
    // The stage controller: the one on the object named "GameManager", or null outside a stage.
    static GameManager* of(engine::World& w);

    // The name of the gun in the player's hands: the last active child of the gun holder.
    std::string GetActiveGun();
    // The false start: walking stops, the fault message shows, the stage reloads in 5 s.
    void EarlyStart();
    // Reloads the active stage after sec seconds of game time.
    engine::Routine RestartScene(int sec);

    void start() override;
    void update() override;

    // The HUD's ammunition text: rounds in the magazine / spare magazines.
    std::string UpdateAmmo();

private:
    void keepChallengeGeneratorForSeries(engine::PreferenceStore& prefs);
    void applyAudioLevels(engine::PreferenceStore& prefs);
    void GetChoosedGun(const std::string& gunName);
};
