// A JSON-shaped value: what data files, the registry and the test driver pass
// around, so that no header needs to show the JSON library.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int v) : data_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : data_(v) {}
    Value(uint32_t v) : data_(static_cast<int64_t>(v)) {}
    // A float keeps its shortest decimal form, so 0.196f reads back as 0.196, not 0.19599999...
    Value(float v) : data_(shortestDouble(v)) {}
    Value(double v) : data_(v) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::make_shared<Array>(std::move(a))) {}
    Value(Object o) : data_(std::make_shared<Object>(std::move(o))) {}
    Value(Vec3 v) : Value(Array{v.x, v.y, v.z}) {}
    Value(Vec2 v) : Value(Array{v.x, v.y}) {}
    Value(Color c) : Value(Array{c.r, c.g, c.b, c.a}) {}

    bool isNull() const { return data_.index() == 0; }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    bool isInt() const { return std::holds_alternative<int64_t>(data_); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(data_); }
    bool isString() const { return std::holds_alternative<std::string>(data_); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(data_); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(data_); }

    bool asBool() const { return std::get<bool>(data_); }
    int64_t asInt() const {
        return isInt() ? std::get<int64_t>(data_) : static_cast<int64_t>(std::get<double>(data_));
    }
    double asNumber() const {
        return isInt() ? static_cast<double>(std::get<int64_t>(data_)) : std::get<double>(data_);
    }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Array& asArray() const { return *std::get<std::shared_ptr<Array>>(data_); }
    const Object& asObject() const { return *std::get<std::shared_ptr<Object>>(data_); }

    // Member of an object value, or null when absent or when this is no object.
    const Value* find(std::string_view key) const;
    // A number array of n elements, read as a vector or colour.
    std::optional<Vec3> asVec3() const;
    std::optional<Vec2> asVec2() const;
    std::optional<Color> asColor() const;

    // Short description of the kind, for error messages ("a string", "an array of 2").
    std::string describe() const;

private:
    static double shortestDouble(float v);
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        data_;
};

// How deeply arrays and objects may nest in any JSON text the game reads.
inline constexpr int kMaxJsonDepth = 256;

// JSON text to a value and back. Parsing never throws: on malformed text, a number beyond a
// double or nesting deeper than kMaxJsonDepth it answers nothing and fills error with the place
// and the reason.
std::optional<Value> parseJson(std::string_view text, std::string* error);
// Where text nests arrays and objects deeper than limit, or empty when it does not. Looks only
// at brackets outside strings, so it is safe on any bytes.
std::string jsonNestingError(std::string_view text, int limit);
std::string toJson(const Value& v);

}  // namespace engine
