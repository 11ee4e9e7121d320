// Runs each time the menu scene starts, so the first stage always finds its defaults.
#include "game/settings/InitData.h"

#include "engine/prefs/PrefsService.h"
#include "game/settings/PrefKeys.h"

void InitData::start() {
    engine::World& w = world();
    engine::PreferenceStore& p = engine::prefs(w);
    // A series in progress keeps its generator across scenes; coming back here ends it.
    if (engine::GameObject* gen = w.findTagged("ChallengeGenerator")) w.destroy(gen);
    p.setInt(keys::isChallange.name, 0);
    p.setString(keys::ChoosedGun.name, keys::ChoosedGun.firstRun);
    p.setInt(keys::RandomSingleScene.name, 0);

    // A stored 0 cannot be told from a key never written, so both get the default.
    auto defaultFloat = [&](const keys::FloatKey& k) {
        if (p.getFloat(k.name) == 0.0f) p.setFloat(k.name, k.firstRun);
    };
    auto defaultInt = [&](const keys::IntKey& k) {
        if (p.getInt(k.name) == 0) p.setInt(k.name, k.firstRun);
    };
    defaultFloat(keys::NextLevelXP);
    defaultFloat(keys::PlayerSpread);
    defaultFloat(keys::AimAbility);
    defaultFloat(keys::RunningAbility);
    defaultFloat(keys::MovementSpeed);
    defaultFloat(keys::TriggerSpeedAbility);
    defaultFloat(keys::FireRate);
    defaultInt(keys::Level);
    defaultFloat(keys::LookSensitivity);
    defaultFloat(keys::IronSightSensitivity);
    defaultFloat(keys::FireRightScale);
    defaultFloat(keys::ReloadRightScale);
    defaultFloat(keys::FireLeftScale);
    defaultFloat(keys::ReloadLeftScale);
    defaultFloat(keys::JoystickScale);
    defaultFloat(keys::HandleScale);
    defaultInt(keys::AutoSights);
    defaultFloat(keys::AimRightScale);
    defaultFloat(keys::AimLeftScale);
}

RD_REGISTER_COMPONENT(InitData)
