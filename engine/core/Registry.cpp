// The registry's tables and the look-up of fields and operations by name.
#include "engine/core/Registry.h"

#include "engine/core/World.h"

namespace engine {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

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

const TypeInfo* TypeInfo::base() const {
    return baseType ? Registry::instance().find(*baseType) : nullptr;
}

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
}  // namespace detail

}  // namespace engine
