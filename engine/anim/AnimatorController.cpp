// Reading animation controller files and checking controllers before they play, with one
// message that names the file, the place in it and the problem.
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Value.h"

namespace engine {

namespace {

using nlohmann::json;

// The limit for each single list, not for the file as a whole: 1000 entries pass and 1001 are
// refused. Only the file reader applies it; checkController sets no limit for controllers built in
// code.
constexpr size_t kMaxAnimatorListLength = 1000;

// A problem found while reading, at a place in the file such as "states[2].clip.length".
struct Refusal {
    // Empty when the problem concerns the whole file; describe then leaves the place out.
    std::string where;
    std::string what;
};

// Extends a place by a field name. At the root there is no place yet, so no leading dot is
// written: "" and "states" give "states", while "states[2]" and "clip" give "states[2].clip".
std::string at(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// Extends a place by a list position, counted from 0 as in the code: "states" and 2 give
// "states[2]".
std::string at(const std::string& where, size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000". Six significant digits
// are kept, so a value in a message can be rounded.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// ---- Checking a controller, from the file or built in code -------------------------------

const AnimatorParameter* findParameter(const AnimatorController& c, std::string_view name) {
    // Gives the first match, as a pointer into the controller's own list, so it holds only while
    // that list is unchanged. checkController refuses duplicate names before conditions are looked
    // up, which makes the first match the only one.
    for (const AnimatorParameter& p : c.parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

const AnimatorState* findState(const AnimatorController& c, std::string_view name) {
    for (const AnimatorState& s : c.states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Checks one clip and its events; where is the clip's place in the controller. The length comes
// first because the event times are measured against it.
void checkClip(const AnimationClip& clip, const std::string& where) {
    // isfinite is needed beside the comparison: NaN compares false with everything and would pass
    // a plain "less than" test.
    if (!std::isfinite(clip.length) || clip.length < kMinClipLength) {
        throw Refusal{at(where, "length"), number(clip.length) +
                                               " is not a clip length; it must be at least " +
                                               number(kMinClipLength) + " seconds"};
    }
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent& e = clip.events[i];
        std::string ew = at(at(where, "events"), i);
        // Both ends belong to the clip: with a length of 2, events at 0 and at 2 are accepted and
        // one at 2.1 is refused.
        if (!std::isfinite(e.time) || e.time < 0 || e.time > clip.length) {
            throw Refusal{at(ew, "time"), number(e.time) +
                                              " is outside the clip, which runs from 0 to " +
                                              number(clip.length) + " seconds"};
        }
        if (e.function.empty()) throw Refusal{at(ew, "function"), "the operation name is empty"};
    }
}

// True for the four modes that use the threshold. Both the reader and the checker rely on this
// split, so a new mode that takes no threshold has to be excluded here.
bool comparing(AnimatorConditionMode m) {
    return m != AnimatorConditionMode::True && m != AnimatorConditionMode::False;
}

// Checks that the mode and threshold of a condition suit the type of the parameter it names. This
// needs the parameter list, so it cannot be done while the condition itself is being read.
void checkCondition(const AnimatorController& c, const AnimatorCondition& cond,
                    const std::string& where) {
    const AnimatorParameter* p = findParameter(c, cond.parameter);
    if (!p) throw Refusal{at(where, "parameter"), "no parameter named " + inQuotes(cond.parameter)};
    bool isBool = p->type() == AnimatorParameterType::Bool;
    if (isBool && comparing(cond.mode)) {
        throw Refusal{at(where, "mode"), "the bool parameter " + inQuotes(p->name) +
                                             " can only be tested with \"true\" or \"false\""};
    }
    if (!isBool && !comparing(cond.mode)) {
        throw Refusal{at(where, "mode"),
                      "the " +
                          std::string(p->type() == AnimatorParameterType::Int ? "int" : "float") +
                          " parameter " + inQuotes(p->name) +
                          " is compared with \"greater\", \"less\", \"equals\" or \"notEqual\""};
    }
    // Applies to bool parameters too, although their modes do not compare: a controller built in
    // code must leave a finite threshold there.
    if (!std::isfinite(cond.threshold)) {
        throw Refusal{at(where, "threshold"), "the threshold must be a finite number"};
    }
    // An int parameter may be compared with 2 or 2.0 but not with 2.5, since the threshold is held
    // as a floating-point number for every type.
    if (p->type() == AnimatorParameterType::Int && std::floor(cond.threshold) != cond.threshold) {
        throw Refusal{at(where, "threshold"), number(cond.threshold) +
                                                  " is not a whole number, as the int parameter " +
                                                  inQuotes(p->name) + " needs"};
    }
}

void checkTransition(const AnimatorController& c, const AnimatorTransition& t,
                     const std::string& where) {
    // The any-state name is accepted as a source only. As a target it fails the next test, because
    // checkController lets no state bear that name.
    if (t.from != kAnyState && !findState(c, t.from)) {
        throw Refusal{at(where, "from"), "no state named " + inQuotes(t.from)};
    }
    if (!findState(c, t.to)) throw Refusal{at(where, "to"), "no state named " + inQuotes(t.to)};
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        checkCondition(c, t.conditions[i], at(at(where, "conditions"), i));
    }
    // There is no upper bound: an exit time of 2.5 is accepted, whereas the offset below must stay
    // within 0 to 1.
    if (!std::isfinite(t.exitTime) || t.exitTime < 0) {
        throw Refusal{at(where, "exitTime"),
                      number(t.exitTime) + " is not a normalised time (0 or more)"};
    }
    if (!std::isfinite(t.offset) || t.offset < 0 || t.offset > 1) {
        throw Refusal{at(where, "offset"), number(t.offset) + " is outside 0 to 1"};
    }
    // With neither an exit time nor a condition, nothing would say when the transition is to be
    // taken.
    if (!t.hasExitTime && t.conditions.empty()) {
        throw Refusal{where, "a transition without exit time needs at least one condition"};
    }
}

// Stops at the first problem by throwing a Refusal. The order matters: parameter and state names
// are proved unique and non-empty before the default state and the transitions are resolved
// against them.
void checkController(const AnimatorController& c) {
    // Holds views into the controller's own strings, which stay put because the controller is
    // const here. The set is emptied and used again for the states, so a state and a parameter may
    // share a name.
    std::set<std::string_view> names;
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const std::string& n = c.parameters[i].name;
        std::string where = at(at("parameters", i), "name");
        if (n.empty()) throw Refusal{where, "the parameter name is empty"};
        if (!names.insert(n).second)
            throw Refusal{where, "a second parameter named " + inQuotes(n)};
    }
    if (c.states.empty()) throw Refusal{"states", "the controller has no state"};
    names.clear();
    for (size_t i = 0; i < c.states.size(); ++i) {
        const AnimatorState& s = c.states[i];
        std::string where = at("states", i);
        if (s.name.empty()) throw Refusal{at(where, "name"), "the state name is empty"};
        if (s.name == kAnyState) {
            throw Refusal{at(where, "name"),
                          inQuotes(kAnyState) + " is kept for transitions from any state"};
        }
        if (!names.insert(s.name).second) {
            throw Refusal{at(where, "name"), "a second state named " + inQuotes(s.name)};
        }
        if (!std::isfinite(s.speed) || s.speed < 0) {
            throw Refusal{at(where, "speed"), number(s.speed) + " is not a speed (0 or more)"};
        }
        checkClip(s.clip, at(where, "clip"));
    }
    // An empty default state is accepted and means that none was named.
    if (!c.defaultState.empty() && !findState(c, c.defaultState)) {
        throw Refusal{"defaultState", "no state named " + inQuotes(c.defaultState)};
    }
    for (size_t i = 0; i < c.transitions.size(); ++i) {
        checkTransition(c, c.transitions[i], at("transitions", i));
    }
}

// ---- Reading the file ---------------------------------------------------------------------

std::string kindOf(const json& v) {
    // Tested before is_number, which is also true for integers and would hide the more exact
    // answer.
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

// Being noreturn, it lets the readers go straight on after their type test, with no else branch
// and no dummy return value.
[[noreturn]] void wrongKind(const json& v, const std::string& where, const char* wanted) {
    throw Refusal{where, std::string("must be ") + wanted + ", not " + kindOf(v)};
}

// An object whose every field is one of `known`; a misspelt field would otherwise be
// ignored without anyone noticing.
const json& object(const json& v, const std::string& where,
                   std::initializer_list<std::string_view> known) {
    // Returns v itself, so that a check and a read can be written in one expression, as readState
    // does for the clip.
    if (!v.is_object()) wrongKind(v, where, "an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (std::string_view k : known)
            ok = ok || it.key() == k;
        if (!ok) throw Refusal{at(where, it.key()), "unknown field"};
    }
    return v;
}

// Null means that the field is absent. A field written as null is present, so its reader refuses
// it as the wrong kind instead of falling back to a default.
const json* optional(const json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The reference points into the parsed tree and is valid as long as the tree is.
const json& required(const json& obj, const std::string& where, std::string_view key) {
    const json* v = optional(obj, key);
    if (!v) throw Refusal{at(where, key), "missing"};
    return *v;
}

std::string readString(const json& v, const std::string& where) {
    if (!v.is_string()) wrongKind(v, where, "a string");
    return v.get<std::string>();
}

bool readBool(const json& v, const std::string& where) {
    if (!v.is_boolean()) wrongKind(v, where, "true or false");
    return v.get<bool>();
}

// Accepts whole numbers and fractions alike, so a length may be written as 2 or 2.0. Range limits
// are left to the callers and to checkController.
double readNumber(const json& v, const std::string& where) {
    if (!v.is_number()) wrongKind(v, where, "a number");
    return v.get<double>();
}

float readFloat(const json& v, const std::string& where) {
    double d = readNumber(v, where);
    // Just under the largest float, about 3.4028e38. The test comes before the cast because
    // converting a double beyond the float range is undefined.
    if (std::fabs(d) > 3.4e38) throw Refusal{where, number(d) + " is too large"};
    return static_cast<float>(d);
}

// Goes through double, which holds every 32-bit integer exactly. So 3 and 3.0 both give 3, 3.5 is
// refused as not whole, and 2147483648 is refused as too large before the cast, which would be
// undefined for it.
int readInt(const json& v, const std::string& where) {
    double d = readNumber(v, where);
    if (std::floor(d) != d) throw Refusal{where, "must be a whole number, not " + number(d)};
    if (d < -2147483648.0 || d > 2147483647.0) throw Refusal{where, number(d) + " is too large"};
    return static_cast<int>(d);
}

const json& list(const json& v, const std::string& where) {
    // The same reference is returned on success, so callers can loop on list(...).size(): the
    // check is made before the first element is read, and repeating it costs only two comparisons.
    if (!v.is_array()) wrongKind(v, where, "a list");
    // Every state, transition and event is looked at each frame; the controllers the game
    // ships have a few dozen, so a list past this is a broken file, not a bigger animation.
    if (v.size() > kMaxAnimatorListLength)
        throw Refusal{where, "holds " + std::to_string(v.size()) + " entries, more than the " +
                                 std::to_string(kMaxAnimatorListLength) + " a controller may have"};
    return v;
}

// Reads the type name first, since it decides how the default must be written: a bool parameter
// with the default 1 is refused, and a float one accepts 1.
AnimatorParameter readParameter(const json& v, const std::string& where) {
    object(v, where, {"name", "type", "default"});
    AnimatorParameter p;
    p.name = readString(required(v, where, "name"), at(where, "name"));
    std::string type = readString(required(v, where, "type"), at(where, "type"));
    const json* def = optional(v, "default");
    std::string dw = at(where, "default");
    if (type == "bool") {
        // The type is recorded only through the kind of value stored in defaultValue, so each
        // branch falls back to a zero of exactly its own type: false, 0 or 0.0f.
        p.defaultValue = def ? readBool(*def, dw) : false;
    } else if (type == "int") {
        p.defaultValue = def ? readInt(*def, dw) : 0;
    } else if (type == "float") {
        p.defaultValue = def ? readFloat(*def, dw) : 0.0f;
    } else {
        throw Refusal{at(where, "type"),
                      inQuotes(type) + " is not a parameter type (\"bool\", \"int\" or \"float\")"};
    }
    return p;
}

// Whether the time lies inside the clip is not tested here, because the clip's length is not known
// to this function; checkClip does it later.
AnimationEvent readEvent(const json& v, const std::string& where) {
    object(v, where, {"time", "function", "int", "float", "string"});
    AnimationEvent e;
    e.time = readNumber(required(v, where, "time"), at(where, "time"));
    e.function = readString(required(v, where, "function"), at(where, "function"));
    // Each argument present is read and type-checked, and each overwrites e.arg. The count then
    // refuses an event with two or more, so an overwritten argument never gets through. None at
    // all is allowed.
    int args = 0;
    if (const json* a = optional(v, "int")) {
        e.arg = readInt(*a, at(where, "int"));
        ++args;
    }
    if (const json* a = optional(v, "float")) {
        e.arg = readFloat(*a, at(where, "float"));
        ++args;
    }
    if (const json* a = optional(v, "string")) {
        e.arg = readString(*a, at(where, "string"));
        ++args;
    }
    if (args > 1) throw Refusal{where, "an event takes at most one of int, float and string"};
    return e;
}

AnimatorState readState(const json& v, const std::string& where) {
    object(v, where, {"name", "speed", "clip"});
    AnimatorState s;
    s.name = readString(required(v, where, "name"), at(where, "name"));
    // An absent speed, like an absent loop further down, leaves the default set by the struct.
    if (const json* sp = optional(v, "speed")) s.speed = readNumber(*sp, at(where, "speed"));
    std::string cw = at(where, "clip");
    const json& clip = object(required(v, where, "clip"), cw, {"name", "length", "loop", "events"});
    s.clip.name = readString(required(clip, cw, "name"), at(cw, "name"));
    s.clip.length = readNumber(required(clip, cw, "length"), at(cw, "length"));
    if (const json* l = optional(clip, "loop")) s.clip.loop = readBool(*l, at(cw, "loop"));
    if (const json* evs = optional(clip, "events")) {
        std::string ew = at(cw, "events");
        for (size_t i = 0; i < list(*evs, ew).size(); ++i) {
            s.clip.events.push_back(readEvent((*evs)[i], at(ew, i)));
        }
    }
    return s;
}

// The match is exact, including case: "True" is refused. The words are strings, so a bare JSON
// true is refused as well, by readString.
AnimatorConditionMode readMode(const json& v, const std::string& where) {
    std::string m = readString(v, where);
    if (m == "true") return AnimatorConditionMode::True;
    if (m == "false") return AnimatorConditionMode::False;
    if (m == "greater") return AnimatorConditionMode::Greater;
    if (m == "less") return AnimatorConditionMode::Less;
    if (m == "equals") return AnimatorConditionMode::Equals;
    if (m == "notEqual") return AnimatorConditionMode::NotEqual;
    throw Refusal{where,
                  inQuotes(m) +
                      " is not a condition mode (\"true\", \"false\", \"greater\", \"less\", "
                      "\"equals\" or \"notEqual\")"};
}

AnimatorCondition readCondition(const json& v, const std::string& where) {
    object(v, where, {"parameter", "mode", "threshold"});
    AnimatorCondition c;
    c.parameter = readString(required(v, where, "parameter"), at(where, "parameter"));
    c.mode = readMode(required(v, where, "mode"), at(where, "mode"));
    const json* th = optional(v, "threshold");
    // A threshold must be present exactly when the mode compares. One given with "true" or "false"
    // is refused, because it would have no effect and probably shows a wrong mode.
    if (comparing(c.mode)) {
        if (!th) throw Refusal{at(where, "threshold"), "missing, and needed to compare"};
        c.threshold = readNumber(*th, at(where, "threshold"));
    } else if (th) {
        throw Refusal{at(where, "threshold"), "not used with mode \"true\" or \"false\""};
    }
    return c;
}

// Only shapes and types are checked here. The state names may refer to any entry in the states
// list, so checkTransition resolves them once the whole controller has been read.
AnimatorTransition readTransition(const json& v, const std::string& where) {
    object(v, where, {"from", "to", "conditions", "hasExitTime", "exitTime", "offset", "duration"});
    AnimatorTransition t;
    t.from = readString(required(v, where, "from"), at(where, "from"));
    t.to = readString(required(v, where, "to"), at(where, "to"));
    if (const json* cs = optional(v, "conditions")) {
        std::string cw = at(where, "conditions");
        for (size_t i = 0; i < list(*cs, cw).size(); ++i) {
            t.conditions.push_back(readCondition((*cs)[i], at(cw, i)));
        }
    }
    if (const json* h = optional(v, "hasExitTime"))
        t.hasExitTime = readBool(*h, at(where, "hasExitTime"));
    if (const json* e = optional(v, "exitTime")) t.exitTime = readNumber(*e, at(where, "exitTime"));
    if (const json* o = optional(v, "offset")) t.offset = readNumber(*o, at(where, "offset"));
    // Transitions switch at once; the duration of a blend is read only so that its type is
    // checked like every other field.
    if (const json* d = optional(v, "duration")) readNumber(*d, at(where, "duration"));
    return t;
}

AnimatorController readController(const json& root, std::string_view fileName) {
    // Tested apart from object(), whose message would have no place to name at the root.
    if (!root.is_object()) throw Refusal{"", "the file must hold one object, not " + kindOf(root)};
    object(root, "", {"parameters", "states", "defaultState", "transitions"});
    AnimatorController c;
    // For a loaded file this is the path as given, which the Animator's field writer shortens back
    // to the bare name.
    c.name = std::string(fileName);
    if (const json* ps = optional(root, "parameters")) {
        for (size_t i = 0; i < list(*ps, "parameters").size(); ++i) {
            c.parameters.push_back(readParameter((*ps)[i], at("parameters", i)));
        }
    }
    // The only field the root must have. An empty list gets past this line and is refused by
    // checkController.
    const json& states = list(required(root, "", "states"), "states");
    for (size_t i = 0; i < states.size(); ++i) {
        c.states.push_back(readState(states[i], at("states", i)));
    }
    if (const json* d = optional(root, "defaultState")) {
        c.defaultState = readString(*d, "defaultState");
        // An empty string in the controller stands for "not given", so one written out in the file
        // is refused here, while the two can still be told apart.
        if (c.defaultState.empty()) throw Refusal{"defaultState", "the state name is empty"};
    }
    if (const json* ts = optional(root, "transitions")) {
        for (size_t i = 0; i < list(*ts, "transitions").size(); ++i) {
            c.transitions.push_back(readTransition((*ts)[i], at("transitions", i)));
        }
    }
    return c;
}

// Tracks where the parser is so that a field written twice in one object, which the JSON
// library would quietly resolve to the last, is refused with its place.
class DuplicateFieldCheck {
public:
    // Called by the JSON parser for each event, in file order. For
    // {"states":[{"name":"a","name":"b"}]} the open levels at the second "name" are an object at
    // "states", a list at 0 and an object at "name", so the refusal is placed at "states[0].name".
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open_.push_back({false, 0, {}, {}});
                break;
            case json::parse_event_t::array_start:
                open_.push_back({true, 0, {}, {}});
                break;
            case json::parse_event_t::key: {
                // A key can only occur inside an object, so there is an open level here.
                Level& top = open_.back();
                // Stored before the duplicate test, because where() builds the place from it.
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second) {
                    throw Refusal{where(), "the field is written twice in the same object"};
                }
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The closed level goes first, so that valueDone counts it as one finished element
                // of the list around it. The other way round, a closing list would advance its own
                // index and the parent's would stay behind.
                open_.pop_back();
                valueDone();
                break;
            case json::parse_event_t::value:
                valueDone();
                break;
        }
        // True keeps the value in the tree; false would make the parser discard it.
        return true;
    }

private:
    // One object or list that is still open. A list uses index, the position of the element being
    // read; an object uses key, the last field name met, and keys, all those met so far.
    struct Level {
        bool array;
        size_t index;
        std::string key;
        std::set<std::string> keys;
    };

    void valueDone() {
        // Moves on to the next list position. Inside an object the next key event does that job,
        // and after the root value no level is left.
        if (!open_.empty() && open_.back().array) ++open_.back().index;
    }

    std::string where() const {
        std::string out;
        // Joins the levels from the outermost inwards, each adding its index or its key.
        for (const Level& l : open_)
            out = l.array ? at(out, l.index) : at(out, l.key);
        return out;
    }

    std::vector<Level> open_;
};

// Gives "hero.json: states[0].name: the state name is empty", or only the file name and the
// problem when the place is empty.
std::string describe(std::string_view fileName, const Refusal& r) {
    std::string out(fileName);
    out += ": ";
    if (!r.where.empty()) out += r.where + ": ";
    return out + r.what;
}

}  // namespace

// For controllers built in code: the same checks as for a file, without a file name in the
// message. An empty result means that no problem was found. The place is written unconditionally
// because each check in checkController supplies one.
std::string findAnimatorControllerError(const AnimatorController& controller) {
    try {
        checkController(controller);
    } catch (const Refusal& r) {
        return r.where + ": " + r.what;
    }
    return {};
}

AnimatorControllerLoadResult parseAnimatorController(std::string_view text,
                                                     std::string_view fileName) {
    AnimatorControllerLoadResult result;
    try {
        // The nesting depth is checked on the raw text, before the parser builds anything from it.
        json root;
        if (std::string deep = engine::jsonNestingError(text, kMaxJsonDepth); !deep.empty())
            throw Refusal{"", "not valid JSON: " + deep};
        try {
            // A Refusal thrown by the duplicate check is not a json::exception, so it passes the
            // inner catch and reaches the outer one with its place intact.
            root = json::parse(text.begin(), text.end(), DuplicateFieldCheck{});
        } catch (const json::exception& e) {
            // Parse errors and numbers beyond a double (1e400) alike.
            // The library's message carries its own line and column; drop its code prefix.
            std::string what = e.what();
            if (size_t close = what.find("] "); close != std::string::npos)
                what.erase(0, close + 2);
            throw Refusal{"", "not valid JSON: " + what};
        }
        // Reading settles the types of the fields and checkController then settles ranges and
        // names. The result gets the controller only after both, so a failure leaves it null with
        // the error set.
        auto controller = std::make_shared<AnimatorController>(readController(root, fileName));
        checkController(*controller);
        result.controller = std::move(controller);
    } catch (const Refusal& r) {
        result.error = describe(fileName, r);
    } catch (const std::exception& e) {
        // Covers whatever else the standard library throws, such as running out of memory, so that
        // the caller gets a message here too.
        result.error = std::string(fileName) + ": cannot be read: " + e.what();
    }
    return result;
}

AnimatorControllerLoadResult loadAnimatorController(const std::filesystem::path& path) {
    // Serves both as the prefix of every message and, through parseAnimatorController, as the
    // controller's name.
    std::string name = path.string();
    try {
        // Binary mode hands the bytes on without newline translation. An empty file opens normally
        // and is then refused as invalid JSON.
        std::ifstream in(path, std::ios::binary);
        if (!in) return {nullptr, name + ": cannot open the file"};
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) return {nullptr, name + ": cannot read the file"};
        return parseAnimatorController(text.str(), name);
    } catch (const std::exception& e) {
        return {nullptr, name + ": cannot be read: " + e.what()};
    }
}

}  // namespace engine
