// Operations reached by registered name, for the parts of the game that may be absent,
// and the series and the loader, which are reached through their look-ups.
#include "game/common/OptionalPartners.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/menus/ChallangeGenerator.h"
#include "game/menus/LevelLoader.h"

namespace partners {

void callOn(engine::GameObject& o, const char* type, const char* op, const engine::Value* arg) {
    const engine::TypeInfo* t = engine::Registry::instance().find(type);
    engine::Component* c = t ? o.getComponent(*t) : nullptr;
    const engine::OpInfo* info = c ? c->type()->op(op) : nullptr;
    if (!info) return;
    std::string err = info->call(*c, arg, nullptr);
    if (!err.empty()) o.world().log().warning(std::string(type) + "." + op + ": " + err);
}

void callIfPresent(engine::World& w, const char* tag, const char* type, const char* op,
                   const engine::Value* arg) {
    if (engine::GameObject* o = w.findTagged(tag)) callOn(*o, type, op, arg);
}

void cloud(engine::World& w, const char* op, engine::Value arg) {
    callIfPresent(w, "GameService", "SaveSyncService", op, &arg);
}

int numberOfStages(engine::World& w) {
    auto* gen = lookup::componentOf<ChallangeGenerator>(w.findTagged("ChallengeGenerator"));
    return gen ? gen->numberOfStages : 0;
}

void openTutorial(engine::World& w) {
    if (LevelLoader* loader = LevelLoader::find(w)) loader->LoadLevel("Tutorial");
}

}  // namespace partners
