// Registers a field whose values are checked when they are set, so that a
// scene with an impossible value (a negative size) is refused by name.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Registry.h"

namespace engine {

// A number as a person would write it in a message ("-5", "0.25").
inline std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Like TypeBuilder::field, but check(value) answers an error text (empty when
// the value is fine) before the member is written.
template <class T, class M, class Check>
void checkedField(TypeBuilder<T>& t, std::string name, M T::*member, Check check) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTraits<M>::typeName();
    f.set = [member, check](Object& self, const Value& v, ResolveContext& ctx) {
        M tmp{};
        std::string err = FieldTraits<M>::read(v, tmp, ctx);
        if (err.empty()) err = check(tmp);
        if (err.empty()) static_cast<T&>(self).*member = std::move(tmp);
        return err;
    };
    f.get = [member](Object& self, ResolveContext& ctx) {
        return FieldTraits<M>::write(static_cast<T&>(self).*member, ctx);
    };
    t.info().fields.push_back(std::move(f));
}

}  // namespace engine
