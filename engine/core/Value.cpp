// Value helpers and the conversion between values and JSON text.
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

double Value::shortestDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

const Value* Value::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    const Object& o = asObject();
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

static bool numbers(const Value& v, size_t n, float* out) {
    if (!v.isArray() || v.asArray().size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const Value& e = v.asArray()[i];
        // A number beyond a float would come out as infinity.
        if (!e.isNumber() || std::fabs(e.asNumber()) > std::numeric_limits<float>::max())
            return false;
        out[i] = static_cast<float>(e.asNumber());
    }
    return true;
}

std::optional<Vec3> Value::asVec3() const {
    float f[3];
    if (!numbers(*this, 3, f)) return std::nullopt;
    return Vec3{f[0], f[1], f[2]};
}

std::optional<Vec2> Value::asVec2() const {
    float f[2];
    if (!numbers(*this, 2, f)) return std::nullopt;
    return Vec2{f[0], f[1]};
}

std::optional<Color> Value::asColor() const {
    float f[4] = {1, 1, 1, 1};
    if (numbers(*this, 4, f)) return Color{f[0], f[1], f[2], f[3]};
    if (numbers(*this, 3, f)) return Color{f[0], f[1], f[2], 1};
    return std::nullopt;
}

std::string Value::describe() const {
    if (isNull()) return "null";
    if (isBool()) return "a boolean";
    if (isInt()) return "an integer";
    if (isNumber()) return "a number";
    if (isString()) return "a string";
    if (isArray()) return "an array of " + std::to_string(asArray().size());
    return "an object";
}

static Value fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return {};
        case nlohmann::json::value_t::boolean:
            return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            // Past the largest int64 the number is kept as a double, so that readers refuse it
            // as out of range instead of seeing it wrapped to a negative number.
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return Value(static_cast<double>(u));
            return Value(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float:
            return Value(j.get<double>());
        case nlohmann::json::value_t::string:
            return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const auto& e : j)
                a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Value::Object o;
            for (auto it = j.begin(); it != j.end(); ++it)
                o.emplace(it.key(), fromJson(it.value()));
            return Value(std::move(o));
        }
        default:
            return {};
    }
}

static nlohmann::json toJsonValue(const Value& v) {
    if (v.isNull()) return nullptr;
    if (v.isBool()) return v.asBool();
    if (v.isInt()) return v.asInt();
    if (v.isNumber()) {
        double d = v.asNumber();
        // JSON has no NaN or infinity; answer them as strings rather than break the line.
        if (!std::isfinite(d)) return std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
        return d;
    }
    if (v.isString()) return v.asString();
    if (v.isArray()) {
        nlohmann::json a = nlohmann::json::array();
        for (const Value& e : v.asArray())
            a.push_back(toJsonValue(e));
        return a;
    }
    nlohmann::json o = nlohmann::json::object();
    for (const auto& [k, e] : v.asObject())
        o[k] = toJsonValue(e);
    return o;
}

std::string jsonNestingError(std::string_view text, int limit) {
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return "arrays and objects nest deeper than " + std::to_string(limit) +
                       " levels at line " + std::to_string(line) + ", column " +
                       std::to_string(column);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

std::optional<Value> parseJson(std::string_view text, std::string* error) {
    // Building and freeing values recurses once per level, so a deep enough line would run the
    // stack out; no file or command of ours comes near the limit.
    if (std::string deep = jsonNestingError(text, kMaxJsonDepth); !deep.empty()) {
        if (error) *error = deep;
        return std::nullopt;
    }
    try {
        return fromJson(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, and numbers beyond a double such as 1e400 (out_of_range), alike. The
        // library's message carries the line and column; its code prefix means nothing here.
        std::string what = e.what();
        if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        if (error) *error = what;
        return std::nullopt;
    }
}

std::string toJson(const Value& v) {
    return toJsonValue(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
