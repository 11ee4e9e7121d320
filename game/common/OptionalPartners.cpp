// Operations reached by registered name, for the parts of the game that may be absent.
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

int numberOfStages(engine::World& w) {
    engine::GameObject* gen = w.findTagged("ChallengeGenerator");
    const engine::TypeInfo* t = engine::Registry::instance().find("ChallangeGenerator");
    engine::Component* c = (gen && t) ? gen->getComponent(*t) : nullptr;
    const engine::FieldInfo* f = c ? c->type()->field("numberOfStages") : nullptr;
    if (!f) return 0;
    struct NoRefs : engine::ResolveContext {
        engine::World& wr;
        explicit NoRefs(engine::World& x) : wr(x) {}
        engine::World& world() override { return wr; }
        engine::GameObject* object(std::string_view, std::string*) override { return nullptr; }
    } ctx(w);
    engine::Value v = f->get(*c, ctx);
    return v.isInt() ? static_cast<int>(v.asInt()) : 0;
}

void openTutorial(engine::World& w) {
    engine::Value name("Tutorial");
    if (engine::GameObject* loadUI = w.findNamed("LoadUI"))
        callOn(*loadUI, "LevelLoader", "LoadLevel", &name);
}

}  // namespace partners
