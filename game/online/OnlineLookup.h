// How the rest of the game finds the online components: by the tags of the
// objects that carry them, afresh at every call, since a stage may be played
// without them (the components are then simply not told).
#pragma once

#include "engine/core/World.h"
#include "game/online/AdsManager.h"
#include "game/online/PlayServices.h"
#include "game/online/SaveSyncService.h"

namespace online {

// The SaveSyncService on the object tagged "GameService"; null without one.
inline SaveSyncService* cloudSave(engine::World& w) {
    return SaveSyncService::on(w, "GameService");
}

// The AdsManager on the object tagged "AdsManager"; null without one.
inline AdsManager* adsManager(engine::World& w) {
    engine::GameObject* o = w.findTagged("AdsManager");
    return o ? o->getComponent<AdsManager>() : nullptr;
}

// The PlayServices on the object tagged "PlayService"; null without one.
inline PlayServices* playServices(engine::World& w) {
    engine::GameObject* o = w.findTagged("PlayService");
    return o ? o->getComponent<PlayServices>() : nullptr;
}

}  // namespace online
