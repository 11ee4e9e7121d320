// The driver's physics commands: teleporting an object (and its character) and casting
// rays through the game's physics queries.
#include <cmath>
#include <limits>

#include "app/Driver.h"
#include "engine/physics/Physics.h"

namespace app {

using engine::Value;

namespace {

// Rejects infinities and NaN as well as wrong shapes. A single such component in a position or a
// ray would spread through the arithmetic that follows.
engine::Vec3 vectorArgument(const Value& args, const char* name) {
    auto v = argument(args, name).asVec3();
    if (!v || !std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
        throw DriverError{std::string("\"") + name + "\" must be [x, y, z] of finite numbers"};
    return *v;
}

// Gives a non-null object or throws with the world's own explanation of why the path was not
// found.
engine::GameObject* objectNamed(engine::World& w, const std::string& path) {
    std::string err;
    engine::GameObject* o = w.findPath(path, &err);
    if (!o) throw DriverError{err};
    return o;
}

// Layer names in a mask are looked up in the running world's build list.
class MaskContext : public engine::ResolveContext {
public:
    // Holds a reference and no copy, so the context must not outlive the world. The raycast
    // command builds one on the stack for a single read of its mask.
    explicit MaskContext(engine::World& w) : world_(w) {}
    engine::World& world() override { return world_; }
    engine::GameObject* object(std::string_view path, std::string* error) override {
        return world_.findPath(path, error);
    }

private:
    engine::World& world_;
};

}  // namespace

void addPhysicsCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    // When both arguments are given, "position" wins and "to" is not looked at. "to" copies the
    // target's position alone, without an offset or its rotation, so the object lands exactly on
    // the target.
    d.add("teleport", [&w](const Value& a) {
        engine::GameObject* o = objectNamed(w, stringArgument(a, "path"));
        engine::Vec3 to;
        if (optionalArgument(a, "position"))
            to = vectorArgument(a, "position");
        else if (optionalArgument(a, "to"))
            to = objectNamed(w, stringArgument(a, "to"))->transform().position();
        else
            throw DriverError{"teleport needs \"position\" [x, y, z] or \"to\" (an object path)"};
        o->transform().setPosition(to);
        // Rays cast next see the object there at once; trigger volumes notice at the
        // next physics step, as they would for game code moving it.
        engine::Physics::syncTransforms(w);
        // The position is read back from the transform, so the caller sees where the object ended
        // up.
        return Value::Object{{"path", Value(o->path())},
                             {"position", Value(o->transform().position())}};
    });
    d.add("raycast", [&w](const Value& a) {
        engine::Vec3 from = vectorArgument(a, "from");
        engine::Vec3 dir = vectorArgument(a, "dir");
        // A zero vector points nowhere. The squared length is enough for this test and saves a
        // square root.
        if (dir.lengthSquared() == 0) throw DriverError{"\"dir\" must not be zero"};
        // Without "length" the ray has no end.
        float length = std::numeric_limits<float>::infinity();
        if (const Value* l = optionalArgument(a, "length")) {
            // Written as a negated comparison so that NaN fails too: NaN >= 0 is false, while a
            // plain test for < 0 would let it through. Zero is allowed.
            if (!l->isNumber() || !(l->asNumber() >= 0))
                throw DriverError{"\"length\" must be a number of metres from 0"};
            length = static_cast<float>(l->asNumber());
        }
        uint32_t mask = engine::kDefaultRaycastLayers;
        if (const Value* m = optionalArgument(a, "mask")) {
            engine::LayerMask lm;
            MaskContext ctx(w);
            // The engine's own field reader parses the mask, with the context at hand to resolve
            // names. It reports failure through a non-empty string, and the mask is taken over
            // just when that string is empty.
            std::string err = engine::FieldTraits<engine::LayerMask>::read(*m, lm, ctx);
            if (!err.empty()) throw DriverError{"\"mask\": " + err};
            mask = lm.value;
        }
        auto triggers = engine::TriggerInteraction::UseGlobal;
        if (const Value* t = optionalArgument(a, "triggers")) {
            // A value that is not a string becomes "", which matches none of the words and ends in
            // the error. "default" matches no assignment and leaves UseGlobal in place.
            std::string s = t->isString() ? t->asString() : "";
            if (s == "ignore")
                triggers = engine::TriggerInteraction::Ignore;
            else if (s == "include")
                triggers = engine::TriggerInteraction::Collide;
            else if (s != "default")
                throw DriverError{"\"triggers\" must be \"ignore\", \"include\" or \"default\""};
        }
        std::optional<engine::RaycastHit> hit =
            engine::Physics::raycast(w, from, dir, length, mask, triggers);
        // A miss answers with a null "hit" and is no error. The collider is tested here because
        // the next line dereferences it.
        if (!hit || !hit->collider) return Value::Object{{"hit", Value()}};
        engine::Collider& c = *hit->collider;
        return Value::Object{
            {"hit", Value(Value::Object{{"path", Value(hit->object()->path())},
                                        {"collider", Value(c.gameObject().path())},
                                        {"collider_type", Value(c.typeName())},
                                        {"point", Value(hit->point)},
                                        {"normal", Value(hit->normal)},
                                        {"distance", Value(hit->distance)},
                                        {"collider_is_trigger", Value(c.isTrigger)}})}};
    });
}

}  // namespace app
