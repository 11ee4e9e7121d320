// Runs each time the menu scene starts, so the first stage always finds its defaults.
#include "game/settings/InitData.h"

#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

void InitData::start() {
    engine::World& w = world();
    engine::PreferenceStore& p = engine::prefs(w);
    // A series in progress keeps its generator across scenes; coming back here ends it.
    if (engine::GameObject* gen = w.findTagged("ChallengeGenerator")) w.destroy(gen);
    p.set(pref::isChallange, 0);
    p.set(pref::ChoosedGun, pref::ChoosedGun.firstRun);
    p.set(pref::RandomSingleScene, 0);

    // A stored 0 cannot be told from a key never written, so both get the default.
    auto defaultFloat = [&](const pref::FloatKey& k) {
        if (p.get(k) == 0.0f) p.set(k, k.firstRun);
    };
    auto defaultInt = [&](const pref::IntKey& k) {
        if (p.get(k) == 0) p.set(k, k.firstRun);
    };
    defaultFloat(pref::NextLevelXP);
    defaultFloat(pref::PlayerSpread);
    defaultFloat(pref::AimAbility);
    defaultFloat(pref::RunningAbility);
    defaultFloat(pref::MovementSpeed);
    defaultFloat(pref::TriggerSpeedAbility);
    defaultFloat(pref::FireRate);
    defaultInt(pref::Level);
    defaultFloat(pref::LookSensitivity);
    defaultFloat(pref::IronSightSensitivity);
    defaultFloat(pref::FireRightScale);
    defaultFloat(pref::ReloadRightScale);
    defaultFloat(pref::FireLeftScale);
    defaultFloat(pref::ReloadLeftScale);
    defaultFloat(pref::JoystickScale);
    defaultFloat(pref::HandleScale);
    defaultInt(pref::AutoSights);
    defaultFloat(pref::AimRightScale);
    defaultFloat(pref::AimLeftScale);
}

RD_REGISTER_COMPONENT(InitData)
