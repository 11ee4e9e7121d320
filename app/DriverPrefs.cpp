// The driver's prefs command: read, write, delete and list the preference store.
#include <cmath>
#include <limits>

#include "app/Driver.h"
#include "engine/prefs/PrefsService.h"

namespace app {

using engine::Value;

namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without a name
// here. The return after it covers a value outside the enumeration.
const char* typeName(engine::PrefType t) {
    switch (t) {
        case engine::PrefType::Int:
            return "int";
        case engine::PrefType::Float:
            return "float";
        case engine::PrefType::String:
            return "string";
    }
    return "?";
}

}  // namespace

void addPrefsCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    // The operations are tested in order of what they need: "dump" and "clear" take no further
    // argument, "delete" needs a key, and "get" and "set" need a key and a type. An unknown op is
    // therefore reported last, after the key and type have been read.
    d.add("prefs", [&w](const Value& a) {
        engine::PreferenceStore& store = engine::prefs(w);
        std::string op = stringArgument(a, "op");
        if (op == "dump") {
            Value::Array all;
            for (const engine::PrefEntry& e : store.entries()) {
                // An entry has a separate member for each kind of value, and its type says which
                // one to read. Whatever is neither int nor float is read as a string.
                Value v = e.type == engine::PrefType::Int     ? Value(e.intValue)
                          : e.type == engine::PrefType::Float ? Value(e.floatValue)
                                                              : Value(e.stringValue);
                all.push_back(Value(Value::Object{
                    {"key", Value(e.key)}, {"type", Value(typeName(e.type))}, {"value", v}}));
            }
            return Value::Object{{"keys", Value(std::move(all))}};
        }
        // Empties the whole store, not one key, and asks for no confirmation.
        if (op == "clear") {
            store.deleteAll();
            return Value::Object{};
        }
        std::string key = stringArgument(a, "key");
        if (op == "delete") {
            store.deleteKey(key);
            return Value::Object{};
        }
        std::string type = stringArgument(a, "type");
        if (type != "int" && type != "float" && type != "string")
            throw DriverError{"\"type\" must be int, float or string"};
        if (op == "get") {
            // The caller's "type" picks the getter. The type under which the key was stored is not
            // consulted here; "dump" shows it.
            if (type == "int") return Value::Object{{"value", Value(store.getInt(key))}};
            if (type == "float") return Value::Object{{"value", Value(store.getFloat(key))}};
            return Value::Object{{"value", Value(store.getString(key))}};
        }
        if (op == "set") {
            const Value& v = argument(a, "value");
            if (type == "int") {
                // A Value holds wider integers than the store does. Without this check 2147483648,
                // one above the largest int32_t, would typically wrap to -2147483648 in the cast
                // below.
                if (!v.isInt() || v.asInt() < INT32_MIN || v.asInt() > INT32_MAX)
                    throw DriverError{"an int preference needs a whole number from " +
                                      std::to_string(INT32_MIN) + " to " +
                                      std::to_string(INT32_MAX) + ", got " + engine::toJson(v)};
                store.setInt(key, static_cast<int32_t>(v.asInt()));
            } else if (type == "float") {
                if (!v.isNumber()) throw DriverError{"a float preference needs a number"};
                // 1e300 would be stored as infinity.
                if (std::fabs(v.asNumber()) > std::numeric_limits<float>::max())
                    throw DriverError{
                        "a float preference needs a number from -3.4e38 to "
                        "3.4e38, got " +
                        engine::toJson(v)};
                store.setFloat(key, static_cast<float>(v.asNumber()));
            } else {
                if (!v.isString()) throw DriverError{"a string preference needs a string"};
                store.setString(key, v.asString());
            }
            // The setters' results are not looked at, so a refused write shows up through
            // lastError alone. Leaving this out would answer a failed write as a success.
            if (!store.lastError().empty())
                throw DriverError{"the store refused the write: " + store.lastError()};
            return Value::Object{};
        }
        throw DriverError{"\"op\" must be get, set, delete, clear or dump"};
    });
}

}  // namespace app
