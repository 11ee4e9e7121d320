// Value helpers and the conversion between values and JSON text.
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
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
        if (!e.isNumber()) return false;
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
        case nlohmann::json::value_t::number_unsigned:
            return Value(static_cast<int64_t>(j.get<uint64_t>()));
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

std::optional<Value> parseJson(std::string_view text, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions for the position and reason of the fault.
        try {
            nlohmann::json again = nlohmann::json::parse(text);
            (void)again;
        } catch (const nlohmann::json::parse_error& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    return fromJson(j);
}

std::string toJson(const Value& v) {
    return toJsonValue(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
