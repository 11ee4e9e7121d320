// Loading the profile, levelling up, and the start area, last firing position,
// tutorial and popper volumes.
#include "game/stage/PlayerController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineLookup.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerVolume.h"
#include "game/stage/Timer.h"

using engine::GameObject;

// Keeps the player's profile current during a stage. The creation step takes the challenge
// generator, start-up copies the stored values into the fields, and each frame then tests whether
// the experience has reached the next level, sending a gain to the cloud save and the store. Apart
// from that, the trigger callbacks read the tag of the volume entered or left and answer by
// showing or hiding signs, buttons and panels, by reporting an early start to the game manager, or
// by passing the event to the volume's own PlayerVolume.
void PlayerController::registerType(engine::TypeBuilder<PlayerController>& t) {
    t.field("xp", &PlayerController::xp);
    t.field("level", &PlayerController::level);
    t.field("aimAbility", &PlayerController::aimAbility);
    t.field("reloadingAbility", &PlayerController::reloadingAbility);
    t.field("runningAbility", &PlayerController::runningAbility);
    t.field("triggerSpeedAbility", &PlayerController::triggerSpeedAbility);
    t.field("playerSpread", &PlayerController::playerSpread);
    t.field("reloadingSpeed", &PlayerController::reloadingSpeed);
    t.field("movementSpeed", &PlayerController::movementSpeed);
    t.field("fireRate", &PlayerController::fireRate);
    t.field("lastLevelXP", &PlayerController::lastLevelXP);
    t.field("nextLevelXp", &PlayerController::nextLevelXp);
    t.field("score", &PlayerController::score);
    t.field("skillPoints", &PlayerController::skillPoints);
    t.field("canReload", &PlayerController::canReload);
    t.field("equipedMags", &PlayerController::equipedMags);
    t.field("endRunButton", &PlayerController::endRunButton);
    t.field("shooterReadyPanel", &PlayerController::shooterReadyPanel);
    t.field("challGen", &PlayerController::challGen);
    t.field("gameManager", &PlayerController::gameManager);
    t.field("timer", &PlayerController::timer);
}

using lookup::child;

// Looks the stage's objects up once and keeps them. One that is absent stays null, which is why
// the later methods test each reference before using it. The stored profile then replaces the
// values the fields were declared with.
void PlayerController::start() {
    engine::World& w = world();
    GameObject* hud = child(w.findNamed("UI"), "HUD");
    endRunButton = child(hud, "EndStageButton");
    gameManager = GameManager::of(w);
    shooterReadyPanel = child(hud, "ShooterReady");
    if (GameObject* sp = w.findTagged("StartPosition")) timer = sp->getComponent<Timer>();

    engine::PreferenceStore& p = engine::prefs(w);
    playerSpread = p.get(pref::PlayerSpread);
    aimAbility = p.get(pref::AimAbility);
    runningAbility = p.get(pref::RunningAbility);
    movementSpeed = p.get(pref::MovementSpeed);
    triggerSpeedAbility = p.get(pref::TriggerSpeedAbility);
    fireRate = p.get(pref::FireRate);
    level = p.get(pref::Level);
    nextLevelXp = p.get(pref::NextLevelXP);
    xp = p.get(pref::XP);
    skillPoints = p.get(pref::SkillPoints);

    // The stage bootstrap may already have hidden the generator; the creation
    // step took it while it was still visible.
    if (!challGen) challGen = w.findTagged("ChallengeGenerator");

    // Has to follow the loads above, which would otherwise overwrite both numbers. Only the fields
    // change here; the stored speed and spread are left as they were.
    if (gameManager && gameManager->TestRange) {
        movementSpeed = 6;
        playerSpread = 0;
    }
}

void PlayerController::awake() {
    // Every creation step of the scene runs before any start-up step, so the
    // challenge generator is still visible here whatever order the stage's
    // components start in.
    challGen = world().findTagged("ChallengeGenerator");
}

void PlayerController::update() {
    LevelProgress();
}

// Grants at most one level a call and does not reduce xp, so the threshold is compared with the
// running total and a large gain is worked off over successive frames. With level 1, a threshold
// of 0.5 and 7 xp, the first call gives level 2 and a threshold of 6.67, the second gives level 3
// and 15, and the third stops.
void PlayerController::LevelProgress() {
    if (gameManager && gameManager->TestRange) return;
    if (xp < nextLevelXp) return;
    ++level;
    ++skillPoints;
    // Uses the level already raised above, so this is the total needed to leave the new level: 2 *
    // 2 * 10 / 6 = 6.67 on reaching level 2.
    nextLevelXp = static_cast<float>(level * level) * 10.0f / 6.0f;
    // Looked up again for each call; without a cloud save the level-up still happens.
    if (SaveSyncService* s = online::cloudSave(world())) s->UpdateLevel(nextLevelXp, level);
    if (SaveSyncService* s = online::cloudSave(world())) s->UpdateSkillPoints(skillPoints);
    // Stored at once, so a level-up survives the game closing before the stage ends.
    engine::PreferenceStore& p = engine::prefs(world());
    p.set(pref::Level, level);
    p.set(pref::SkillPoints, skillPoints);
    p.set(pref::NextLevelXP, nextLevelXp);
    // The HUD's slow-changing texts are written according to this flag, so it is cleared once the
    // new level and points are in place.
    if (gameManager) gameManager->updated = false;
}

void PlayerController::onTriggerEnter(engine::Collider& other) {
    GameObject& volume = other.gameObject();
    if (volume.compareTag("StartPosition")) {
        if (GameObject* sign = child(&volume, "Canvas")) sign->setActive(false);
        // A shooter who has already reported ready and steps back in is not shown the panel again.
        if (timer && !timer->shooterReady && shooterReadyPanel) shooterReadyPanel->setActive(true);
    }
    if (volume.compareTag("LastFiringStage")) {
        if (GameObject* sign = child(&volume, "Canvas")) sign->setActive(false);
        // The button is offered only inside this volume; leaving it takes the button away again.
        if (endRunButton) endRunButton->setActive(true);
    }
    if (volume.compareTag("Tutorial"))
        if (auto* hints = volume.getComponent<PlayerVolume>()) hints->playerEntered();
    if (volume.compareTag("Popper"))
        if (auto* pop = volume.getComponent<PlayerVolume>()) pop->playerEntered();
}

// Reverses what entering did for the start area, the last firing position and the poppers.
// Tutorial volumes have no branch here, so their playerLeft is not called from this method.
void PlayerController::onTriggerExit(engine::Collider& other) {
    GameObject& volume = other.gameObject();
    if (volume.compareTag("StartPosition")) {
        if (shooterReadyPanel) shooterReadyPanel->setActive(false);
        if (GameObject* sign = child(&volume, "Canvas")) sign->setActive(true);
        if (challGen) challGen->setActive(true);
        // Leaving is an early start only between reporting ready and the start: with shooterReady
        // true and started false it is reported, while before ready, or once started, the player
        // may walk out freely.
        if (timer && timer->shooterReady && !timer->started && gameManager)
            gameManager->EarlyStart();
    }
    if (volume.compareTag("LastFiringStage")) {
        if (endRunButton) endRunButton->setActive(false);
        if (GameObject* sign = child(&volume, "Canvas")) sign->setActive(true);
    }
    if (volume.compareTag("Popper"))
        if (auto* pop = volume.getComponent<PlayerVolume>()) pop->playerLeft();
}

RD_REGISTER_COMPONENT(PlayerController)
