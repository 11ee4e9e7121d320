// Ownership lives in the store while signed out and in the cloud record
// while signed in. The cloud save component and the advertisements are
// reached through their registered operations; while one is missing its step is skipped.
#include "game/menus/GunOwnership.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/online/CloudSave.h"
#include "engine/online/GamesService.h"
#include "engine/online/OnlineServices.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/OptionalPartners.h"
#include "game/settings/PrefKeys.h"

namespace gunshop {

namespace {

using partners::callIfPresent;

bool signedIn(engine::World& w) {
    return engine::online(w).games().isSignedIn();
}

// The cloud record's ownership flag of each gun the game sells; empty for another name.
const char* cloudVariable(const std::string& gun) {
    static const std::pair<const char*, const char*> kFlags[] = {{"Mlock 19", "Mlock19"},
                                                                 {"FeNa 57", "FeNa57"},
                                                                 {"CR 85", "CR85"},
                                                                 {"Predator", "Predator"},
                                                                 {"1911", "Colt1911"}};
    for (const auto& [name, variable] : kFlags)
        if (gun == name) return variable;
    return "";
}

}  // namespace

bool isOwned(engine::World& w, const std::string& gun) {
    if (signedIn(w)) {
        const char* variable = cloudVariable(gun);
        return *variable && engine::online(w).cloud().getInt(variable) > 0;
    }
    return engine::prefs(w).get(pref::Owned(gun)) > 0;
}

void recordOwned(engine::World& w, const std::string& gun) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    prefs.set(pref::Owned(gun), 1);
    if (signedIn(w)) {
        if (const char* variable = cloudVariable(gun); *variable)
            engine::online(w).cloud().setInt(variable, 1);
    } else {
        prefs.set(pref::CloudSaveFailed, 1);
    }
}

bool pay(engine::World& w, int price) {
    engine::PreferenceStore& prefs = engine::prefs(w);
    int cases = prefs.get(pref::Cases);
    if (cases < price) return false;
    cases -= price;
    prefs.set(pref::Cases, cases);
    engine::Value count(cases);
    callIfPresent(w, "GameService", "SaveSyncService", "UpdateCases", &count);
    return true;
}

void offerVideo(engine::World& w) {
    callIfPresent(w, "AdsManager", "AdsManager", "ShowVideoForReward");
}

}  // namespace gunshop
