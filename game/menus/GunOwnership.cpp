// The cloud save and the advertisements live on their own kept objects and
// are reached through their registered operations; while one is missing
// (not part of this build or not created yet) its step is skipped.
#include "game/menus/GunOwnership.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/settings/PrefKeys.h"

namespace gunshop {

namespace {

void callIfPresent(engine::World& w, const char* tag, const char* type, const char* op,
                   const engine::Value* arg = nullptr) {
    engine::GameObject* o = w.findTagged(tag);
    const engine::TypeInfo* t = engine::Registry::instance().find(type);
    engine::Component* c = (o && t) ? o->getComponent(*t) : nullptr;
    const engine::OpInfo* info = c ? c->type()->op(op) : nullptr;
    if (!info) return;
    std::string err = info->call(*c, arg, nullptr);
    if (!err.empty()) w.log().warning(std::string(type) + "." + op + ": " + err);
}

// Nothing in the game signs the player in to a games service yet, so the
// store is the record of ownership.
bool signedIn(engine::World&) {
    return false;
}

}  // namespace

bool isOwned(engine::World& w, const std::string& gun) {
    if (signedIn(w)) return false;
    return engine::prefs(w).getInt(pref::owned(gun)) > 0;
}

void recordOwned(engine::World& w, const std::string& gun) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    prefs.setInt(pref::owned(gun), 1);
    if (!signedIn(w)) prefs.setInt(pref::CloudSaveFailed.name, 1);
}

bool pay(engine::World& w, int price) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    int cases = prefs.getInt(pref::Cases.name);
    if (cases < price) return false;
    cases -= price;
    prefs.setInt(pref::Cases.name, cases);
    engine::Value count(cases);
    callIfPresent(w, "GameService", "SaveSyncService", "UpdateCases", &count);
    return true;
}

void offerVideo(engine::World& w) {
    callIfPresent(w, "AdsManager", "AdsManager", "ShowVideoForReward");
}

}  // namespace gunshop
