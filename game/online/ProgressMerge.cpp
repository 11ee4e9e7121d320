// The store takes the record's progress where the record is further along.
#include "game/online/ProgressMerge.h"

#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/online/CloudVariables.h"

namespace cloud {

namespace {

// Copies one variable into the store only if the record holds it, so the default of an absent one
// never replaces the player's value.
template <typename Key, typename Var>
void takeIfHeld(engine::World& w, const Key& key, const Var& var) {
    if (holds(w, var)) engine::prefs(w).set(key, get(w, var));
}

// The better of the store's and the record's value of an ability.
template <typename Key, typename Var, typename Better>
void keepBetter(engine::World& w, const Key& key, const Var& var, Better better) {
    if (!holds(w, var)) return;
    engine::PreferenceStore& p = engine::prefs(w);
    auto theirs = get(w, var);
    if (better(theirs, p.get(key))) p.set(key, theirs);
}

}  // namespace

void takeFurtherProgress(engine::World& w) {
    engine::PreferenceStore& p = engine::prefs(w);
    // Either of the two is enough for a comparison; the one the record lacks is read as its
    // default.
    if (holds(w, Level) || holds(w, XP)) {
        int32_t level = get(w, Level);
        float xp = get(w, XP);
        int32_t ownLevel = p.get(pref::Level);
        // Level outranks experience: level 5 with 10 XP in the record beats level 4 with 900 in
        // the store, but loses to level 5 with 20.
        if (level > ownLevel || (level == ownLevel && xp > p.get(pref::XP))) {
            takeIfHeld(w, pref::Level, Level);
            takeIfHeld(w, pref::XP, XP);
            takeIfHeld(w, pref::NextLevelXP, NextLevelXP);
            takeIfHeld(w, pref::SkillPoints, SkillPoints);
            takeIfHeld(w, pref::Cases, Cases);
        }
    }
    auto higher = [](float a, float b) { return a > b; };
    keepBetter(w, pref::AimAbility, AimAbility, higher);
    keepBetter(w, pref::RunningAbility, RunningAbility, higher);
    keepBetter(w, pref::MovementSpeed, MovementSpeed, higher);
    keepBetter(w, pref::TriggerSpeedAbility, TriggerSpeedAbility, higher);
    keepBetter(w, pref::FireRate, FireRate, higher);
    // Here the comparison is turned round: a record spread of 0.02 replaces the store's 0.03.
    keepBetter(w, pref::PlayerSpread, PlayerSpread, [](float a, float b) { return a < b; });
    // A record's 1 replaces a store's 0, never the reverse, so no gun is lost.
    for (const GunVar& g : kGuns)
        keepBetter(w, pref::Owned(g.gun), *g.var, [](int32_t a, int32_t b) { return a > b; });
}

}  // namespace cloud
