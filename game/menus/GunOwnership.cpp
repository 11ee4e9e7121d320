// Ownership lives in the store while signed out and in the cloud record
// while signed in. The cloud save and the advertisements are found by their
// tags; while one is missing its step is skipped.
#include "game/menus/GunOwnership.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/online/CloudVariables.h"
#include "game/online/OnlineLookup.h"

namespace gunshop {

bool isOwned(engine::World& w, const std::string& gun) {
    if (cloud::signedIn(w)) {
        const cloud::IntVar* v = cloud::ownershipOf(gun.c_str());
        return v && cloud::get(w, *v) > 0;
    }
    return engine::prefs(w).get(pref::Owned(gun)) > 0;
}

void recordOwned(engine::World& w, const std::string& gun) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    prefs.set(pref::Owned(gun), 1);
    if (cloud::signedIn(w)) {
        if (const cloud::IntVar* v = cloud::ownershipOf(gun.c_str())) cloud::set(w, *v, 1);
    } else {
        prefs.set(pref::CloudSaveFailed, 1);
    }
}

bool buy(engine::World& w, const std::string& gun, int price) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    int cases = prefs.get(pref::Cases);
    if (cases < price) return false;
    // The gun is recorded before the cases are taken: a game killed between
    // the two leaves the player a gun too many, never cases paid for nothing.
    recordOwned(w, gun);
    cases -= price;
    prefs.set(pref::Cases, cases);
    if (SaveSyncService* s = online::cloudSave(w)) s->UpdateCases(cases);
    return true;
}

void offerVideo(engine::World& w) {
    if (AdsManager* ads = online::adsManager(w)) ads->ShowVideoForReward();
}

}  // namespace gunshop
