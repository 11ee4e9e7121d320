// Reading bindings from scene data, checking every name when the scene loads,
// and running the bound operations when an event is raised.
#include "engine/ui/UiEvent.h"

namespace engine {

namespace {

// Bound operations run long after the scene was loaded, so an argument that
// names an object is looked up among the objects of the world by then.
class WorldContext : public ResolveContext {
public:
    // Keeps only a reference, so the world must outlive the context; callBindings makes one for
    // each call.
    explicit WorldContext(World& w) : world_(w) {}
    World& world() override { return world_; }
    GameObject* object(std::string_view path, std::string* error) override {
        return world_.findPath(path, error);
    }

private:
    World& world_;
};

// Checks a fixed argument against the operation's argument type now, for the
// types that need nothing but the value; the others are checked when called.
std::string checkArgument(const std::string& type, const Value& v) {
    // The value read in each branch is thrown away; only the error text counts, and an empty one
    // means the argument fits.
    if (type == "int") {
        int64_t i = 0;
        return FieldTraits<int64_t>::readPlain(v, i);
    }
    if (type == "float") {
        double d = 0;
        return FieldTraits<double>::readPlain(v, d);
    }
    if (type == "string") {
        std::string s;
        return FieldTraits<std::string>::readPlain(v, s);
    }
    if (type == "bool") {
        bool b = false;
        return FieldTraits<bool>::readPlain(v, b);
    }
    if (type == "vector2") {
        Vec2 x;
        return FieldTraits<Vec2>::readPlain(v, x);
    }
    if (type == "vector3") {
        Vec3 x;
        return FieldTraits<Vec3>::readPlain(v, x);
    }
    if (type == "color") {
        Color c;
        return FieldTraits<Color>::readPlain(v, c);
    }
    // An operation with any other argument type passes here, and a mismatch shows up as the error
    // of op->call in callBindings.
    return {};
}

// Resolves one binding step by step, each name looked up through the one before: the object, then
// its component, then the operation of that component type. Answers the first error, or an empty
// string. out is filled in only after every check has passed.
std::string readOne(const Value& b, EventBinding& out, ResolveContext& ctx, const char* valueType) {
    if (!b.isObject())
        return "expected a binding object {\"target\", \"component\", \"op\", \"arg\"}, got " +
               b.describe();
    // A misspelt key such as "args" is an error rather than being skipped, which would leave the
    // binding without its argument.
    for (const auto& [k, _] : b.asObject())
        if (k != "target" && k != "component" && k != "op" && k != "arg")
            return "unknown key '" + k +
                   "' (a binding has \"target\", \"component\", \"op\" and \"arg\")";

    const Value* targetV = b.find("target");
    if (!targetV || !targetV->isString()) return "needs a \"target\" object path";
    std::string err;
    GameObject* o = ctx.object(targetV->asString(), &err);
    if (!o) return "target '" + targetV->asString() + "': " + err;

    const Value* compV = b.find("component");
    if (!compV || !compV->isString()) return "needs a \"component\" type name";
    const TypeInfo* type = Registry::instance().find(compV->asString());
    if (!type || type->isAsset) return "unknown component type '" + compV->asString() + "'";
    Component* c = o->getComponent(*type);
    if (!c) return "object '" + targetV->asString() + "' has no " + type->name + " component";

    const Value* opV = b.find("op");
    if (!opV || !opV->isString()) return "needs an \"op\" operation name";
    const OpInfo* op = type->op(opV->asString());
    if (!op) return type->name + " has no operation '" + opV->asString() + "'";
    std::string opName = type->name + "." + op->name;

    const Value* argV = b.find("arg");
    // With a slider's event (valueType "float"), an operation taking a float may leave "arg" out,
    // while one taking an int must have it. An operation that takes nothing refuses an "arg".
    if (argV) {
        if (op->argType.empty()) return opName + " takes no argument";
        std::string aerr = checkArgument(op->argType, *argV);
        if (!aerr.empty()) return "arg: " + opName + " takes " + op->argType + ": " + aerr;
    } else if (!op->argType.empty() && !(valueType && op->argType == valueType)) {
        return opName + " needs an \"arg\" of type " + op->argType;
    }

    out.target = c;
    out.componentType = type;
    out.op = op;
    if (argV) out.arg = *argV;
    return {};
}

}  // namespace

namespace detail {

// All or nothing: the bindings are read into tmp first, so an error in the third one answers "[2]:
// ..." and leaves out as it was.
std::string readBindings(const Value& v, std::vector<EventBinding>& out, ResolveContext& ctx,
                         const char* valueType) {
    if (!v.isArray()) return describeMismatch("an array of bindings", v);
    std::vector<EventBinding> tmp(v.asArray().size());
    for (size_t i = 0; i < tmp.size(); ++i) {
        std::string err = readOne(v.asArray()[i], tmp[i], ctx, valueType);
        if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    out = std::move(tmp);
    return {};
}

// Writes the same four keys that readOne accepts. The component name is the one the data used,
// even if the target is of a derived type.
Value writeBindings(const std::vector<EventBinding>& bindings, ResolveContext& ctx) {
    Value::Array a;
    for (const EventBinding& b : bindings) {
        Component* c = b.target.get();
        Value::Object o{{"target", ctx.pathOf(c ? &c->gameObject() : nullptr)},
                        {"component", Value(b.componentType ? b.componentType->name : "")},
                        {"op", Value(b.op ? b.op->name : "")}};
        // Left out when there is no fixed argument, so that a binding that receives the event's
        // value still does so when read back.
        if (b.arg) o["arg"] = *b.arg;
        a.push_back(Value(std::move(o)));
    }
    return Value(std::move(a));
}

void callBindings(const std::vector<EventBinding>& bindings, Component& source,
                  const char* eventName, const Value* value) {
    World& world = source.world();
    for (const EventBinding& b : bindings) {
        // A default-made binding has no operation and is skipped. readOne sets op and
        // componentType together, so past this line both can be used.
        if (!b.op) continue;
        std::string what = b.componentType->name + "." + b.op->name;
        // Asked for at each binding's turn, so a target that has gone since loading costs a
        // warning and the remaining bindings still run.
        Component* c = b.target.get();
        if (!c) {
            world.log().warning(source.typeName() + " on '" + source.gameObject().path() + "': " +
                                eventName + " calls " + what + " on an object that is gone");
            continue;
        }
        // A fixed argument wins over the event's value. For a slider moved to 0.3, an operation
        // taking a float gets 1 if "arg" is 1 and 0.3 if there is none; an operation without an
        // argument gets null.
        const Value* arg = b.arg ? &*b.arg : (b.op->argType.empty() ? nullptr : value);
        WorldContext ctx(world);
        std::string err;
        // An operation can fail in two ways: the error text it returns is logged below, while a
        // throw leaves err empty and is left to guarded().
        world.guarded(*c, b.op->name.c_str(), [&] { err = b.op->call(*c, arg, &ctx); });
        if (!err.empty())
            world.log().warning(source.typeName() + " on '" + source.gameObject().path() +
                                "': " + eventName + " could not call " + what + ": " + err);
    }
}

}  // namespace detail

}  // namespace engine
