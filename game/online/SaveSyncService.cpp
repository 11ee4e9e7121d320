// The start-up synchronisation of the store with the cloud record, and the update operations.
#include "game/online/SaveSyncService.h"

#include "engine/online/OnlineServices.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/online/CloudVariables.h"
#include "game/online/LeaderboardScore.h"
#include "game/online/ProgressMerge.h"

engine::Ref<SaveSyncService> SaveSyncService::instance;

void SaveSyncService::registerType(engine::TypeBuilder<SaveSyncService>& t) {
    t.readOnly("instance", &SaveSyncService::keptHere,
               "the first service to wake is kept, and every later copy goes");
    t.op("UpdateCases", &SaveSyncService::UpdateCases);
    t.op("UpdateXP", &SaveSyncService::UpdateXP);
    t.op("UpdateSkillPoints", &SaveSyncService::UpdateSkillPoints);
    t.op("UpdateAimAb", &SaveSyncService::UpdateAimAb);
    t.op("UpdateSpread", &SaveSyncService::UpdateSpread);
    t.op("UpdateRunAb", &SaveSyncService::UpdateRunAb);
    t.op("UpdateMovementSpeed", &SaveSyncService::UpdateMovementSpeed);
    t.op("UpdateTriggerSpDAb", &SaveSyncService::UpdateTriggerSpDAb);
    t.op("UpdateFireRate", &SaveSyncService::UpdateFireRate);
    t.op("UpdateGameStarts", &SaveSyncService::UpdateGameStarts);
    t.op("InitData", &SaveSyncService::InitData);
    t.op("SaveSyncInitializeComplete", &SaveSyncService::SaveSyncInitializeComplete);
    t.op("SentScoreToLeaderboard", &SaveSyncService::SentScoreToLeaderboard);
    t.op("ShowLeaderBoard", &SaveSyncService::ShowLeaderBoard);
}

engine::Ref<SaveSyncService> SaveSyncService::keptHere() const {
    SaveSyncService* kept = instance.get();
    // A service kept by another world of the same process is none of this world's.
    return kept && &kept->world() == &world() ? kept : nullptr;
}

SaveSyncService* SaveSyncService::on(engine::World& world, const char* tag) {
    engine::GameObject* o = world.findTagged(tag);
    return o ? o->getComponent<SaveSyncService>() : nullptr;
}

void SaveSyncService::awake() {
    TestSingelton();
}

void SaveSyncService::TestSingelton() {
    SaveSyncService* kept = instance.get();
    if (kept && kept != this && &kept->world() == &world()) {
        duplicate_ = true;
        world().destroy(&gameObject());
        return;
    }
    instance = this;
    world().keepAcrossLoads(&gameObject());
}

void SaveSyncService::start() {
    if (duplicate_) return;
    engine::CloudSave& c = cloud::record(world());
    initHandler_ = c.onInitialized([this] { SaveSyncInitializeComplete(); });
    c.initialize({.cloudSaving = true, .autoSignIn = true, .autoLoad = true});
    InitData();
}

void SaveSyncService::onDestroy() {
    if (initHandler_ && !duplicate_)
        engine::online(world()).cloud().removeInitializedHandler(initHandler_);
    initHandler_ = 0;
}

void SaveSyncService::SaveSyncInitializeComplete() {
    engine::CloudSave& c = engine::online(world()).cloud();
    if (initHandler_) c.removeInitializedHandler(initHandler_);
    initHandler_ = 0;
    c.load();
}

bool SaveSyncService::signedInOrMark() {
    if (cloud::signedIn(world())) return true;
    engine::prefs(world()).set(pref::CloudSaveFailed, 1);
    return false;
}

void SaveSyncService::UpdateCases(int cases) {
    if (signedInOrMark()) cloud::set(world(), cloud::Cases, cases);
}
void SaveSyncService::UpdateXP(float xp) {
    if (signedInOrMark()) cloud::set(world(), cloud::XP, xp);
}
void SaveSyncService::UpdateLevel(float NextLevelXp, int level) {
    if (!signedInOrMark()) return;
    cloud::set(world(), cloud::NextLevelXP, NextLevelXp);
    cloud::set(world(), cloud::Level, level);
}
void SaveSyncService::UpdateSkillPoints(int skillPoints) {
    if (signedInOrMark()) cloud::set(world(), cloud::SkillPoints, skillPoints);
}
void SaveSyncService::UpdateAimAb(float aimAb) {
    if (signedInOrMark()) cloud::set(world(), cloud::AimAbility, aimAb);
}
void SaveSyncService::UpdateSpread(float spread) {
    if (signedInOrMark()) cloud::set(world(), cloud::PlayerSpread, spread);
}
void SaveSyncService::UpdateRunAb(float runAb) {
    if (signedInOrMark()) cloud::set(world(), cloud::RunningAbility, runAb);
}
void SaveSyncService::UpdateMovementSpeed(float speed) {
    if (signedInOrMark()) cloud::set(world(), cloud::MovementSpeed, speed);
}
void SaveSyncService::UpdateTriggerSpDAb(float speed) {
    if (signedInOrMark()) cloud::set(world(), cloud::TriggerSpeedAbility, speed);
}
void SaveSyncService::UpdateFireRate(float fireRate) {
    if (signedInOrMark()) cloud::set(world(), cloud::FireRate, fireRate);
}
void SaveSyncService::UpdateGameStarts(int gameStarts) {
    if (signedInOrMark()) cloud::set(world(), cloud::GameStarts, gameStarts);
}

void SaveSyncService::InitData() {
    engine::World& w = world();
    engine::PreferenceStore& p = engine::prefs(w);
    if (p.get(pref::GameStartsNumber) == 0) {
        // A new device signed in to a record that another device filled keeps that record's
        // spread and fire rate: the first-run values replace only the record's defaults.
        bool in = cloud::signedIn(w);
        if (!in || !cloud::holds(w, cloud::PlayerSpread)) UpdateSpread(0.03f);
        if (!in || !cloud::holds(w, cloud::FireRate)) UpdateFireRate(1.5f);
    }
    if (p.get(pref::CloudSaveFailed) == 1) {
        // Push. "CloudSaveFailed" goes back to 0 only once everything is in
        // the record: a game killed half-way through pushes again next time
        // instead of restoring the store from a half-written record.
        bool in = cloud::signedIn(w);
        // Another device may have played on while this one was signed out: what the record
        // holds further along comes into the store first, so the push cannot roll it back.
        if (in) cloud::takeFurtherProgress(w);
        UpdateCases(p.get(pref::Cases));
        UpdateLevel(p.get(pref::NextLevelXP), p.get(pref::Level));
        UpdateXP(p.get(pref::XP));
        UpdateSkillPoints(p.get(pref::SkillPoints));
        UpdateAimAb(p.get(pref::AimAbility));
        UpdateSpread(p.get(pref::PlayerSpread));
        UpdateRunAb(p.get(pref::RunningAbility));
        UpdateMovementSpeed(p.get(pref::MovementSpeed));
        UpdateTriggerSpDAb(p.get(pref::TriggerSpeedAbility));
        UpdateFireRate(p.get(pref::FireRate));
        // The guns go into the record whether signed in or not.
        for (const cloud::GunVar& g : cloud::kGuns)
            cloud::set(w, *g.var, p.get(pref::Owned(g.gun)));
        if (in && cloud::signedIn(w)) p.set(pref::CloudSaveFailed, 0);
        return;
    }
    // Pull: the record holds the progress; the store follows it. A variable
    // the record never held (a record lost with its file, or never written on
    // this device) would only bring its default: the store keeps its own.
    auto pull = [&](const auto& key, const auto& var) {
        if (cloud::holds(w, var)) p.set(key, cloud::get(w, var));
    };
    pull(pref::Cases, cloud::Cases);
    pull(pref::NextLevelXP, cloud::NextLevelXP);
    pull(pref::Level, cloud::Level);
    pull(pref::XP, cloud::XP);
    pull(pref::SkillPoints, cloud::SkillPoints);
    pull(pref::AimAbility, cloud::AimAbility);
    pull(pref::PlayerSpread, cloud::PlayerSpread);
    pull(pref::RunningAbility, cloud::RunningAbility);
    pull(pref::MovementSpeed, cloud::MovementSpeed);
    pull(pref::TriggerSpeedAbility, cloud::TriggerSpeedAbility);
    pull(pref::FireRate, cloud::FireRate);
    for (const cloud::GunVar& g : cloud::kGuns)
        pull(pref::Owned(g.gun), *g.var);
}

void SaveSyncService::SentScoreToLeaderboard(float score) {
    if (!cloud::signedIn(world())) return;
    engine::online(world()).cloud().submitScore("highScore", leaderboardScore(score));
}

void SaveSyncService::ShowLeaderBoard() {
    if (!cloud::signedIn(world())) return;
    engine::online(world()).cloud().showLeaderboard("highScore");
}

RD_REGISTER_COMPONENT(SaveSyncService)
