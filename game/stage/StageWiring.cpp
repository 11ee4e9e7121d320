// The look-ups of the stage bootstrap: partners by name or tag, the interface by child names.
#include "game/stage/StageWiring.h"

#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageMovement.h"
#include "game/stage/Timer.h"

using engine::Slider;
using engine::Text;
using lookup::child;
using lookup::componentOf;

// Fills the stage controller's references from the scene: partners come from world-wide look-ups
// by name or tag, and most interface parts are children reached from the UI root downwards.
// findPartners has to run before findInterface, because the panels and the HUD are searched from
// the UI and HUD references it stores. The results are kept in the controller's own fields, where
// a later look-up finds its starting point.
void StageWiring::findPartners() {
    engine::World& w = gm_.world();
    // The tag leads to the PlayerController and the name, two lines on, to the walking, so the
    // player's object needs both the tag and the name "Player".
    gm_.playerController = componentOf<PlayerController>(w.findTagged("Player"));
    gm_.timer = componentOf<Timer>(w.findNamed("StartPosition"));
    gm_.movement = componentOf<StageMovement>(w.findNamed("Player"));
    gm_.UI = w.findNamed("UI");
    gm_.HUD = child(gm_.UI.get(), "HUD");
    gm_.guns = w.findTagged("Guns");
}

// The order of the calls matters: findStatsPanel starts from the statsPanel that findScorePanel
// stores, and findControls starts from the controlls that findHud stores.
void StageWiring::findInterface() {
    findScorePanel();
    findStatsPanel();
    findHud();
    findControls();
    engine::World& w = gm_.world();
    // Looked up in the whole world, unlike aimLeft and aimRight, which findControls searches by
    // the same names below the controls.
    gm_.aimUIButtonL = w.findNamed("LeftAim");
    gm_.aimUIButtonR = w.findNamed("RightAim");
}

void StageWiring::findScorePanel() {
    gm_.scorePanel = child(gm_.UI.get(), "ScorePanel");
    gm_.statsPanel = child(gm_.UI.get(), "StatsPanel");
    engine::GameObject* panel = gm_.scorePanel.get();
    gm_.stagePoints = componentOf<Text>(child(panel, "StagePoints"));
    gm_.bestScore = componentOf<Text>(child(panel, "BestScore"));
    // The text is a key into the scene, so its spelling has to match the object there; changing it
    // here alone loses the reference.
    gm_.overalScore = componentOf<Text>(child(panel, "OveralScore"));
    gm_.stageScore = componentOf<Text>(child(panel, "StageScore"));
    gm_.shotsFired = componentOf<Text>(child(panel, "ShotsFired"));
    gm_.finalTime = componentOf<Text>(child(panel, "StageTime"));
}

void StageWiring::findStatsPanel() {
    engine::GameObject* panel = gm_.statsPanel.get();
    gm_.xpSlider = componentOf<Slider>(child(panel, "XPSlider"));
    gm_.plusButtons = child(panel, "Buttons");
    gm_.pointsAvailaibe = child(panel, "PointsAvailaible");
    // The number text is a child of the object stored just above, not of the panel itself.
    gm_.pointsNumberText = componentOf<Text>(child(gm_.pointsAvailaibe.get(), "PointsNumberText"));
    gm_.aimText = componentOf<Text>(child(panel, "AimDisplayValue"));
    gm_.realoadText = componentOf<Text>(child(panel, "ReloadingDisplayValue"));
    gm_.runText = componentOf<Text>(child(panel, "RunningDisplayValue"));
    gm_.speedVal = componentOf<Text>(child(panel, "TriggerSpeed"));
}

void StageWiring::findHud() {
    engine::GameObject* hud = gm_.HUD.get();
    gm_.gameScore = componentOf<Text>(child(hud, "GameScore"));
    gm_.LevelHudText = componentOf<Text>(child(hud, "LevelHudText"));
    gm_.timeText = componentOf<Text>(child(hud, "TimeText"));
    gm_.magsText = componentOf<Text>(child(hud, "MagsText"));
    gm_.xpSliderHUD = componentOf<Slider>(child(hud, "XPSliderHUD"));
    gm_.indicators = child(hud, "Indicators");
    gm_.controlls = child(hud, "Controlls");
}

void StageWiring::findControls() {
    engine::GameObject* controls = gm_.controlls.get();
    gm_.rightFire = child(controls, "FireButtonR");
    gm_.leftFire = child(controls, "FireButtonL");
    gm_.rightReload = child(controls, "ReloadButtonR");
    gm_.leftReload = child(controls, "ReloadButtonL");
    gm_.joystick = child(controls, "RunJoystick");
    // The handle is searched below the joystick, so the joystick has to be found first.
    gm_.joyHanlde = child(gm_.joystick.get(), "Handle");
    gm_.aimLeft = child(controls, "LeftAim");
    gm_.aimRight = child(controls, "RightAim");
}
