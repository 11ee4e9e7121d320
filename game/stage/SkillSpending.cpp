// Abilities bought with skill points, stored at once and sent to the cloud save.
#include "game/stage/SkillSpending.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineLookup.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageMovement.h"

// Turns skill points into abilities on the player's profile. The profile is looked up once, here,
// and held as a plain pointer, so an instance must not be kept beyond the life of the player
// object; without a player the purchases do nothing. Each purchase changes the profile first, then
// writes the new numbers to the store, and sends them to the cloud save if there is one, so a
// purchase also holds without it.
SkillSpending::SkillSpending(engine::World& w)
    : w_(w), profile_(lookup::componentOf<PlayerController>(w.findNamed("Player"))) {}

void SkillSpending::aim() {
    if (!profile_) return;
    PlayerController& p = *profile_;
    engine::PreferenceStore& prefs = engine::prefs(w_);
    --p.skillPoints;
    p.aimAbility += 1;
    prefs.set(pref::SkillPoints, p.skillPoints);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateSkillPoints(p.skillPoints);
    // The gain shrinks as the level grows.
    float a = p.aimAbility / static_cast<float>(p.level) / -400.0f;
    // The step is negative, so adding it tightens the spread: an ability of 4 at level 2 gives 4 /
    // 2 / -400 = -0.005, and 0.3 becomes 0.295. Zero is the floor, for this spread and for the
    // walking factor below, which takes the same step.
    p.playerSpread += a;
    if (p.playerSpread < 0) p.playerSpread = 0;
    if (auto* m = p.getComponent<StageMovement>()) {
        float f = m->walkingSpreadFactor() + a;
        m->setWalkingSpreadFactor(f < 0 ? 0 : f);
    }
    prefs.set(pref::PlayerSpread, p.playerSpread);
    prefs.set(pref::AimAbility, p.aimAbility);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateAimAb(p.aimAbility);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateSpread(p.playerSpread);
}

void SkillSpending::running() {
    if (!profile_) return;
    PlayerController& p = *profile_;
    engine::PreferenceStore& prefs = engine::prefs(w_);
    GameManager* gm = GameManager::of(w_);
    if (!(gm && gm->TrainingRange)) {
        --p.skillPoints;
        p.runningAbility += 1;
        // The ability has already been raised, so each point adds more than the last: from 3,
        // reaching ability 2 adds 2 / 150 = 0.013, and ability 3 adds 0.02.
        p.movementSpeed += p.runningAbility / 150.0f;
        prefs.set(pref::SkillPoints, p.skillPoints);
        prefs.set(pref::RunningAbility, p.runningAbility);
        prefs.set(pref::MovementSpeed, p.movementSpeed);
        if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateSkillPoints(p.skillPoints);
        if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateRunAb(p.runningAbility);
        if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateMovementSpeed(p.movementSpeed);
    }
    prefs.set(pref::RunningAbility, p.runningAbility);
    prefs.set(pref::MovementSpeed, p.movementSpeed);
}

void SkillSpending::triggerSpeed() {
    if (!profile_) return;
    PlayerController& p = *profile_;
    engine::PreferenceStore& prefs = engine::prefs(w_);
    --p.skillPoints;
    p.triggerSpeedAbility += 1;
    p.fireRate = p.fireRate + p.triggerSpeedAbility / 150.0f;
    // The steps grow with the ability, so the cap is reached quickly: from a rate of 1.5 and
    // ability 0, the first 21 points add 231 / 150 = 1.54, and the 21st is cut from 3.04 to 3.
    if (p.fireRate >= 3) p.fireRate = 3;
    prefs.set(pref::SkillPoints, p.skillPoints);
    prefs.set(pref::TriggerSpeedAbility, p.triggerSpeedAbility);
    prefs.set(pref::FireRate, p.fireRate);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateSkillPoints(p.skillPoints);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateTriggerSpDAb(p.triggerSpeedAbility);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateFireRate(p.fireRate);
}
