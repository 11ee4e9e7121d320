// The test driver's command table and the commands of the engine core.
#include "app/Driver.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Registry.h"
#include "engine/device/Application.h"
#include "engine/device/Device.h"

namespace app {

using engine::Value;

// Turns a line of JSON into a call of a named handler, and the handler's result or the error it
// throws back into a line of JSON. The constructor fills the command table, handle() parses a line
// and looks up its "cmd", and run() repeats that over a stream. Handlers read their arguments
// through the functions below, which throw DriverError instead of returning a fallback, so the
// code after a read can rely on the type. Among the core commands frames, seconds and load call
// the host's frame(); the others read or change the world as it stands between frames.
const Value& argument(const Value& args, const char* name) {
    const Value* v = args.find(name);
    if (!v) throw DriverError{std::string("missing argument \"") + name + "\""};
    return *v;
}

// A JSON null counts as absent here, so {"scene": null, "index": 2} makes load go on to the index.
// argument() does hand a null through, for callers to which null is a value.
const Value* optionalArgument(const Value& args, const char* name) {
    const Value* v = args.find(name);
    return v && !v->isNull() ? v : nullptr;
}

std::string stringArgument(const Value& args, const char* name) {
    const Value& v = argument(args, name);
    if (!v.isString())
        throw DriverError{std::string("argument \"") + name + "\" must be a string, got " +
                          v.describe()};
    return v.asString();
}

// Checks the type alone; the range is the caller's to check, as frames and seconds do before they
// convert the number to a frame count.
double numberArgument(const Value& args, const char* name) {
    const Value& v = argument(args, name);
    if (!v.isNumber())
        throw DriverError{std::string("argument \"") + name + "\" must be a number, got " +
                          v.describe()};
    return v.asNumber();
}

// Takes the value itself, not the argument object, so it can follow optionalArgument(); the name
// serves the error text alone. Both ends of the range are allowed. A caller that passes INT32_MAX
// as the maximum and a minimum of 0 or 1 can cast the result to int without loss.
int64_t integerArgument(const Value& v, const char* name, int64_t min, int64_t max) {
    // Compared before narrowing, so 4294967297 is refused rather than taken as 1.
    if (!v.isInt() || v.asInt() < min || v.asInt() > max)
        throw DriverError{std::string("\"") + name + "\" must be a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max) + ", got " +
                          engine::toJson(v)};
    return v.asInt();
}

bool boolArgument(const Value& args, const char* name) {
    const Value& v = argument(args, name);
    if (!v.isBool())
        throw DriverError{std::string("argument \"") + name + "\" must be a boolean, got " +
                          v.describe()};
    return v.asBool();
}

namespace {

// Paths in driver commands are looked up in the running world.
class DriverContext : public engine::ResolveContext {
public:
    explicit DriverContext(engine::World& w) : world_(w) {}
    engine::World& world() override { return world_; }
    engine::GameObject* object(std::string_view path, std::string* error) override {
        return world_.findPath(path, error);
    }

private:
    engine::World& world_;
};

// Turns a failed lookup into a DriverError carrying the world's own explanation, so callers get a
// pointer they need not test for null.
engine::GameObject* objectAt(engine::World& w, const Value& args) {
    std::string path = stringArgument(args, "path");
    std::string err;
    engine::GameObject* o = w.findPath(path, &err);
    if (!o) throw DriverError{err};
    return o;
}

// Looks up the object, then the type, then the component, so the error names the first of the
// three that is wrong. Asset types sit in the same registry but are refused, since they are not
// components. Both pointers returned are non-null, and the type is the one asked for by name, so
// fields and operations are searched on that type.
std::pair<engine::Component*, const engine::TypeInfo*> componentAt(engine::World& w,
                                                                   const Value& args) {
    engine::GameObject* o = objectAt(w, args);
    std::string type = stringArgument(args, "component");
    const engine::TypeInfo* t = engine::Registry::instance().find(type);
    if (!t || t->isAsset) throw DriverError{"unknown component type '" + type + "'"};
    engine::Component* c = o->getComponent(*t);
    if (!c) throw DriverError{"'" + o->path() + "' has no " + type + " component"};
    return {c, t};
}

}  // namespace

// These are defined in other source files and declared by hand here, so a changed parameter list
// must be changed in both places or the link fails.
void addInputCommands(Driver& d, Host& host);
void addPrefsCommands(Driver& d, Host& host);
void addPhysicsCommands(Driver& d, Host& host);
void addAimCommands(Driver& d, Host& host);
void addServicesCommands(Driver& d, Host& host);
void addGamepadCommands(Driver& d, Host& host);
void addWidgetState(engine::GameObject& o, Value::Object& out);

// add() assigns into the table, so a name registered twice keeps the later handler: a group added
// further down replaces a core command of the same name. The driver keeps only a reference to the
// host, which must outlive it.
Driver::Driver(Host& host) : host_(host) {
    addCoreCommands();
    addInputCommands(*this, host);
    addPrefsCommands(*this, host);
    addPhysicsCommands(*this, host);
    addAimCommands(*this, host);
    addServicesCommands(*this, host);
    addGamepadCommands(*this, host);
}

// The clocks are read after the last frame, so the answer tells where the game has got to. With n
// at 0 no frame runs and the answer is the present time.
Value::Object Driver::runFrames(long n) {
    engine::World& w = host_.world();
    for (long i = 0; i < n; ++i)
        host_.frame();
    return {{"frame", Value(static_cast<int64_t>(w.frameCount()))},
            {"time", Value(w.time())},
            {"unscaled_time", Value(w.unscaledTime())}};
}

// The handlers capture w by reference. It refers to the host's World, not to a local object, so
// they stay valid after this function returns for as long as that World lives.
void Driver::addCoreCommands() {
    engine::World& w = host_.world();
    add("frames", [this](const Value& a) {
        double n = numberArgument(a, "n");
        // The negated comparison also refuses a NaN, which would pass a plain n < 0 test. The
        // range is checked while n is still a double, because converting one that does not fit in
        // a long is undefined. So 100000 passes, while 2.5 and 100001 are refused.
        if (!(n >= 0) || n != std::floor(n) || n > kMaxFramesPerLine)
            throw DriverError{"\"n\" must be a whole number of frames from 0 to " +
                              std::to_string(kMaxFramesPerLine) + " per line"};
        return runFrames(static_cast<long>(n));
    });
    // Rounds up to whole frames: 0.01 s at 1/60 s a frame is 0.6 of a frame and runs 1. Zero
    // seconds gives the ceiling of a tiny negative number, which is 0 frames.
    add("seconds", [this](const Value& a) {
        double s = numberArgument(a, "s");
        if (!(s >= 0) || s > kMaxSecondsPerLine)
            throw DriverError{"\"s\" must be seconds from 0 to " +
                              std::to_string(static_cast<long>(kMaxSecondsPerLine)) + " per line"};
        // A small tolerance so that 1.0 s at 1/60 s is 60 frames, not 61.
        double frames = std::ceil(s / host_.frameTime() - 1e-9);
        // The limit on seconds does not bound the frames when the frame time is short: 1,000 s at
        // 1/120 s would be 120,000 frames, above the 100,000 a line may run.
        if (frames > kMaxFramesPerLine)
            throw DriverError{"\"s\" of " + engine::toJson(Value(s)) + " is more than " +
                              std::to_string(kMaxFramesPerLine) + " frames per line"};
        return runFrames(static_cast<long>(frames));
    });
    // A scene name wins over an index when both are given.
    add("load", [this, &w](const Value& a) {
        bool requested = false;
        if (const Value* name = optionalArgument(a, "scene")) {
            if (!name->isString()) throw DriverError{"argument \"scene\" must be a string"};
            requested = w.loadScene(name->asString());
            if (!requested)
                throw DriverError{"scene '" + name->asString() + "' is not in the build list"};
        } else if (const Value* index = optionalArgument(a, "index")) {
            // The range only makes the cast to int lossless; whether a scene has that index is for
            // loadScene to say.
            const int64_t i = integerArgument(*index, "index", 0, INT32_MAX);
            requested = w.loadScene(static_cast<int>(i));
            if (!requested)
                throw DriverError{"no scene at build index " + std::to_string(index->asInt())};
        } else {
            throw DriverError{"load needs \"scene\" or \"index\""};
        }
        // One frame runs between the request and the answer, so the name and index are read after
        // the world has had a step to act on it. A script that counts frames has to reckon with
        // this one.
        host_.frame();
        return Value::Object{{"name", Value(w.activeScene().name())},
                             {"index", Value(w.activeScene().buildIndex())}};
    });
    add("scene", [&w](const Value&) {
        Value::Array roots;
        // Roots of the kept scene come first, then those of the active one, in a single list that
        // does not mark which scene each belongs to.
        for (const engine::Scene* s : {&w.keptScene(), &w.activeScene()})
            for (engine::GameObject* r : s->roots())
                roots.push_back(Value(r->name()));
        return Value::Object{{"name", Value(w.activeScene().name())},
                             {"index", Value(w.activeScene().buildIndex())},
                             {"time", Value(w.time())},
                             {"unscaled_time", Value(w.unscaledTime())},
                             {"time_scale", Value(w.timeScale())},
                             {"frame", Value(static_cast<int64_t>(w.frameCount()))},
                             {"roots", Value(std::move(roots))}};
    });
    add("object", [&w](const Value& a) {
        std::string path = stringArgument(a, "path");
        engine::GameObject* o = w.findPath(path);
        // A path that finds nothing is a normal answer here, with "ok" true and "exists" false, so
        // a script can ask whether an object is there yet. Commands that go through objectAt()
        // fail instead.
        if (!o) return Value::Object{{"exists", Value(false)}};
        engine::Transform& t = o->transform();
        Value::Array comps, kids;
        for (engine::Component* c : o->components())
            comps.push_back(Value(c->typeName()));
        for (engine::Transform* c : t.children())
            kids.push_back(Value(c->gameObject().name()));
        Value::Object out{{"exists", Value(true)},
                          {"path", Value(o->path())},
                          {"name", Value(o->name())},
                          {"tag", Value(o->tag())},
                          {"layer", Value(o->layer())},
                          {"active_self", Value(o->activeSelf())},
                          {"active", Value(o->activeInHierarchy())},
                          {"position", Value(t.position())},
                          {"local_position", Value(t.localPosition())},
                          {"euler", Value(t.eulerAngles())},
                          {"scale", Value(t.localScale())},
                          {"components", Value(std::move(comps))},
                          {"children", Value(std::move(kids))}};
        // Gets the answer by reference so that it can add its own keys to the common ones above.
        addWidgetState(*o, out);
        return out;
    });
    // Searches by component type when "component" is given and ignores "name" then; otherwise
    // "name" is required.
    add("find", [&w](const Value& a) {
        std::vector<engine::GameObject*> found;
        if (optionalArgument(a, "component")) {
            std::string type = stringArgument(a, "component");
            const engine::TypeInfo* t = engine::Registry::instance().find(type);
            if (!t || t->isAsset) throw DriverError{"unknown component type '" + type + "'"};
            // An object counts only if it and its parents are active, so a component on a hidden
            // panel is not listed.
            w.forEachObject([&](engine::GameObject& o) {
                if (o.activeInHierarchy() && o.getComponent(*t)) found.push_back(&o);
            });
        } else {
            std::string n = stringArgument(a, "name");
            // A leading # asks for a tag alone: "#MainCamera" searches the tag "MainCamera".
            // Without it the name is tried first, and the same text is tried as a tag only when no
            // object has that name.
            found = !n.empty() && n[0] == '#' ? w.findAllTagged(n.substr(1)) : w.findAllNamed(n);
            if (found.empty() && (n.empty() || n[0] != '#')) found = w.findAllTagged(n);
        }
        Value::Array paths;
        for (engine::GameObject* o : found)
            paths.push_back(Value(o->path()));
        return Value::Object{{"paths", Value(std::move(paths))}};
    });
    add("get", [&w](const Value& a) {
        auto [c, t] = componentAt(w, a);
        std::string field = stringArgument(a, "field");
        const engine::FieldInfo* f = t->field(field);
        if (!f) throw DriverError{t->name + " has no field '" + field + "'"};
        DriverContext ctx(w);
        return Value::Object{{"value", f->get(*c, ctx)}};
    });
    add("set", [&w](const Value& a) {
        auto [c, t] = componentAt(w, a);
        std::string field = stringArgument(a, "field");
        const engine::FieldInfo* f = t->field(field);
        if (!f) throw DriverError{t->name + " has no field '" + field + "'"};
        DriverContext ctx(w);
        // The setter reports failure as text and success as an empty string. The value is read
        // with argument(), so an explicit null reaches the setter, while a missing "value" is an
        // error.
        std::string err = f->set(*c, argument(a, "value"), ctx);
        if (!err.empty()) throw DriverError{t->name + "." + field + ": " + err};
        // Reads the field back instead of echoing the request, so the answer shows what the
        // component holds now.
        return Value::Object{{"value", f->get(*c, ctx)}};
    });
    add("call", [&w](const Value& a) {
        auto [c, t] = componentAt(w, a);
        std::string op = stringArgument(a, "op");
        const engine::OpInfo* o = t->op(op);
        if (!o) throw DriverError{t->name + " has no operation '" + op + "'"};
        DriverContext ctx(w);
        // An operation gets a null pointer both when "arg" is missing and when it is JSON null, so
        // it cannot tell the two apart.
        const Value* arg = optionalArgument(a, "arg");
        std::string err;
        // Catching here lets the error name the type and the operation; left to handle(), it would
        // say only that the command failed. A DriverError is not a std::exception and passes
        // through unchanged.
        try {
            err = o->call(*c, arg, &ctx);
        } catch (const std::exception& e) {
            err = std::string("failed: ") + e.what();
        }
        if (!err.empty()) throw DriverError{t->name + "." + op + ": " + err};
        return Value::Object{};
    });
    add("log", [&w](const Value&) {
        Value::Array lines;
        for (const engine::LogLine& l : w.log().takeLines())
            lines.push_back(Value(Value::Object{
                {"level", Value(l.level == engine::LogLevel::Warning ? "warning" : "info")},
                {"text", Value(l.text)}}));
        return Value::Object{{"lines", Value(std::move(lines))}};
    });
    add("animator", [&w](const Value& a) {
        engine::GameObject* o = objectAt(w, a);
        auto* anim = o->getComponent<engine::Animator>();
        if (!anim) throw DriverError{"'" + o->path() + "' has no Animator component"};
        Value::Object params;
        // An animator without an instance still answers, with an empty parameter object beside its
        // speed and state.
        if (const engine::AnimatorInstance* inst = anim->instance()) {
            for (const engine::AnimatorParameter& p : inst->controller().parameters) {
                auto v = inst->parameter(p.name);
                if (!v) continue;
                // The variant holds one alternative, so at most one of these three lines stores a
                // value, and it keeps its own type: a bool is answered as true, not as 1.
                if (std::holds_alternative<bool>(*v)) params[p.name] = Value(std::get<bool>(*v));
                if (std::holds_alternative<int>(*v)) params[p.name] = Value(std::get<int>(*v));
                if (std::holds_alternative<float>(*v)) params[p.name] = Value(std::get<float>(*v));
            }
        }
        return Value::Object{{"parameters", Value(std::move(params))},
                             {"speed", Value(anim->speed())},
                             {"state", Value(anim->stateName())}};
    });
    add("audio", [&w](const Value&) {
        Value::Object mixer;
        Value::Array played;
        // Without an audio service the answer is an empty mixer and an empty list, not an error;
        // device and quality fail when their service is missing.
        if (auto* audio = w.service<engine::AudioService>()) {
            for (const auto& p : audio->mixerValues())
                mixer[p.name] = Value(p.value);
            for (const auto& p : audio->playsPerSource())
                played.push_back(
                    Value(Value::Object{{"path", Value(p.source)}, {"count", Value(p.count)}}));
        }
        return Value::Object{{"mixer", Value(std::move(mixer))},
                             {"played", Value(std::move(played))}};
    });
    // With no arguments this only reads. Overrides are applied before the answer is built, so it
    // already shows the new figures.
    add("device", [&w](const Value& a) {
        auto* d = w.service<engine::Device>();
        if (!d) throw DriverError{"no device service"};
        if (const Value* p = optionalArgument(a, "processors")) {
            const int64_t n = integerArgument(*p, "processors", 1, INT32_MAX);
            if (!d->overrideProcessorCount(static_cast<int>(n)))
                throw DriverError{"\"processors\" must be a whole number from 1"};
        }
        if (const Value* m = optionalArgument(a, "memory_mb")) {
            const int64_t n = integerArgument(*m, "memory_mb", 1, INT32_MAX);
            if (!d->overrideSystemMemorySize(static_cast<int>(n)))
                throw DriverError{"\"memory_mb\" must be a whole number from 1"};
        }
        return Value::Object{{"processors", Value(d->processorCount())},
                             {"memory_mb", Value(d->systemMemorySize())}};
    });
    add("quality", [&w](const Value&) {
        auto* d = w.service<engine::Device>();
        if (!d) throw DriverError{"no device service"};
        return Value::Object{{"level", Value(d->qualityLevel())}};
    });
    add("urls", [&w](const Value&) {
        Value::Array links;
        if (auto* app = w.service<engine::Application>())
            for (const std::string& l : app->openedLinks())
                links.push_back(Value(l));
        return Value::Object{{"urls", Value(std::move(links))}};
    });
    // Only sets the flag: the command is still answered, and run() stops before it reads another
    // line.
    add("quit", [this](const Value&) {
        quit_ = true;
        return Value::Object{};
    });
}

std::string Driver::handle(std::string_view line) {
    auto fail = [](const std::string& msg) {
        return engine::toJson(Value(Value::Object{{"ok", Value(false)}, {"error", Value(msg)}}));
    };
    std::string perr;
    auto parsed = engine::parseJson(line, &perr);
    if (!parsed) return fail("malformed JSON: " + perr);
    if (!parsed->isObject()) return fail("a command must be a JSON object");
    const Value* cmd = parsed->find("cmd");
    if (!cmd || !cmd->isString()) return fail("missing \"cmd\" string");
    auto it = commands_.find(cmd->asString());
    if (it == commands_.end()) return fail("unknown command '" + cmd->asString() + "'");
    try {
        // The handler gets the whole command object, "cmd" included, so one that checks for
        // unknown keys has to allow that key.
        Value::Object answer = it->second(*parsed);
        // Set after the handler has returned, so a handler's own "ok" key could not change the
        // outcome reported.
        answer["ok"] = Value(true);
        return engine::toJson(Value(std::move(answer)));
    } catch (const DriverError& e) {
        // DriverError needs its own clause because it does not derive from std::exception. Its
        // text is passed on as it is, while other exceptions get a prefix that sets them apart
        // from a wrong request.
        return fail(e.message);
    } catch (const std::exception& e) {
        return fail(std::string("command failed: ") + e.what());
    }
}

// The flag is tested before the read, so lines after a quit stay in the stream. End of input and
// quit both return 0, and failed commands do not change that.
int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        // A blank line gets no answer, so a client pairing lines with answers must not count it.
        // The \r covers blank lines that end in CR LF.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << handle(line) << '\n';
        // A client on a pipe may wait for this answer before it sends more; left in the buffer, it
        // would have both sides waiting.
        out.flush();
    }
    return 0;
}

}  // namespace app
