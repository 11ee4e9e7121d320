// Operations reached by registered name, for the parts of the game that may be absent. The
// series and the loader are the menus' own, so their calls live with them
// (game/menus/MenuPartners.cpp) and this folder needs nothing of the menus.
#include "game/common/OptionalPartners.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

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

}  // namespace partners
