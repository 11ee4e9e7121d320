// The registry's tables and the look-up of fields and operations by name.
#include "engine/core/Registry.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "engine/core/World.h"

namespace engine {

// Built on first use, because registrars in other source files call this during static
// initialisation, in no known order.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

// A linear scan in registration order; if a name was added twice, the earlier entry answers.
const TypeInfo* Registry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(const std::type_info& type) const {
    for (const auto& t : types_)
        if (*t->cppType == type) return t.get();
    return nullptr;
}

// Each entry has its own heap allocation, so the reference returned here and the pointers from
// find stay valid while types_ grows.
TypeInfo& Registry::add(std::string name, const std::type_info& type) {
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->cppType = &type;
    types_.push_back(std::move(t));
    return *types_.back();
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

// Null both when no base was named and when the named base is not registered, so walks up the
// chain simply end there.
const TypeInfo* TypeInfo::base() const {
    return baseType ? Registry::instance().find(*baseType) : nullptr;
}

// The type's own fields are searched before its base's, so a derived field hides an inherited one
// of the same name. The pointer aims into the fields vector and lasts only while that vector is
// not extended.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OpInfo& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// Entries are compared by address, so other must be the registry's own entry, not a copy. A type
// counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

std::shared_ptr<const Template> ResolveContext::templateNamed(std::string_view name,
                                                              std::string* error) {
    return world().assets().templateNamed(name, error);
}

std::shared_ptr<DataAsset> ResolveContext::asset(std::string_view name, const TypeInfo& type,
                                                 std::string* error) {
    return world().assets().asset(name, type, error);
}

Value ResolveContext::pathOf(const GameObject* object) {
    return object ? Value(object->path()) : Value();
}

namespace detail {
std::string describeMismatch(const char* expected, const Value& v) {
    return std::string("expected ") + expected + ", got " + v.describe();
}

namespace {
// Nine significant digits without trailing zeros: 2.5 stays "2.5", and 1e-07 does not collapse to
// "0.000000" as std::to_string would make it.
std::string shortNumber(double d) {
    std::ostringstream out;
    out << std::setprecision(9) << d;
    return out.str();
}
// Integers are printed in full, since shortNumber would turn 1234567890 into 1.23456789e+09.
std::string numberText(const Value& v) {
    return v.isInt() ? std::to_string(v.asInt()) : shortNumber(v.asNumber());
}
}  // namespace

// Written as a test for being inside, so NaN, which fails every comparison, is refused too.
std::string checkRange(double value, FieldRange range) {
    if (value >= range.min && value <= range.max) return {};
    return "expected a value from " + shortNumber(range.min) + " to " + shortNumber(range.max) +
           ", got " + shortNumber(value);
}

// The caller must have checked that v is a number. A whole-valued double such as 3.0 passes, while
// 2.5 and NaN fail the floor test. Infinity equals its own floor and is caught by the bounds below
// instead.
std::string integerRangeError(const Value& v, int64_t min, uint64_t max) {
    bool fits = true;
    int64_t i = 0;
    if (v.isInt()) {
        i = v.asInt();
    } else {
        const double d = v.asNumber();
        if (d != std::floor(d)) return describeMismatch("an integer", v);
        // Outside [-2^63, 2^63) no field fits it, and converting it would be undefined.
        fits = d >= -9223372036854775808.0 && d < 9223372036854775808.0;
        if (fits) i = static_cast<int64_t>(d);
    }
    // The cast is reached only for i >= 0; otherwise -1 would become 2^64 - 1 and be refused by a
    // signed field's max.
    fits = fits && i >= min && (i < 0 || static_cast<uint64_t>(i) <= max);
    if (fits) return {};
    return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
           ", got " + numberText(v);
}

// Arrays are checked element by element, and the index is put before the message, as in "[1]:
// expected a number...".
std::string floatRangeError(const Value& v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v.isArray()) {
        const Value::Array& a = v.asArray();
        for (size_t i = 0; i < a.size(); ++i)
            if (std::string err = floatRangeError(a[i]); !err.empty())
                return "[" + std::to_string(i) + "]: " + err;
        return {};
    }
    // Values that are not numbers pass, leaving the caller to report the wrong type or shape. A
    // 64-bit integer is always within a float's range. NaN and infinity fail the comparison and
    // are refused.
    if (!v.isNumber() || v.isInt() || std::fabs(v.asNumber()) <= kMax) return {};
    return "expected a number from -3.4e38 to 3.4e38 (a float), got " + numberText(v);
}
}  // namespace detail

}  // namespace engine
