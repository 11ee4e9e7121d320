// The component registry: every component type and data-asset type registers
// its fields and callable operations once, by name. Scene files set fields and
// bind buttons through these names; the test driver reads and writes fields
// and calls operations through them. Nothing else uses strings to reach code.
//
//   void Gun::registerType(engine::TypeBuilder<Gun>& t) {
//       t.field("magazineSize", &Gun::magazineSize);
//       t.op("Shoot", &Gun::Shoot);
//   }
//   RD_REGISTER_COMPONENT(Gun)
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace engine {

class World;
class GameObject;
class DataAsset;
struct TypeInfo;
struct Template;

// What a field or an argument needs to turn a value into a reference: scene
// files resolve paths inside the file, the driver resolves them in the world.
class ResolveContext {
public:
    virtual ~ResolveContext() = default;
    virtual World& world() = 0;
    // The object at a path; null with *error set when there is none.
    virtual GameObject* object(std::string_view path, std::string* error) = 0;
    virtual std::shared_ptr<const Template> templateNamed(std::string_view name,
                                                          std::string* error);
    virtual std::shared_ptr<DataAsset> asset(std::string_view name, const TypeInfo& type,
                                             std::string* error);
    // How a reference is written back out (for the driver's answers).
    virtual Value pathOf(const GameObject* object);
};

// Data assets: shared, authored values such as a gun's data (files under assets/).
class DataAsset : public Object {
public:
    const TypeInfo* type() const { return type_; }
    const std::string& assetName() const { return assetName_; }

private:
    friend class Assets;
    const TypeInfo* type_ = nullptr;
    std::string assetName_;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

// A template: an object tree in data that is copied into the scene at run time.
struct Template {
    std::string name;  // e.g. "fx/PaperHole", the file assets/templates/fx/PaperHole.json
    std::string file;
    Value root;  // the object description
};
using TemplateRef = std::shared_ptr<const Template>;

// Conversion of one C++ field type from and to values. Specialised below for the
// types fields may have; read answers an error text, empty on success.
template <class M, class Enable = void>
struct FieldTraits;

// The values a number field accepts, both ends included. A load or a driver write of a value
// outside it is refused naming the range, so that a stage cannot start with, say, a gun that
// holds no rounds.
struct FieldRange {
    double min;
    double max;
};

namespace detail {
// Empty when value lies in range, else what the range is.
std::string checkRange(double value, FieldRange range);
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::optional<FieldRange> range;
    std::function<std::string(Object& self, const Value& v, ResolveContext& ctx)> set;
    std::function<Value(Object& self, ResolveContext& ctx)> get;
};

struct OpInfo {
    std::string name;
    // "" for no argument, else the argument's type name ("int", "float", "string", "bool").
    std::string argType;
    // Runs the operation; answers an error text (wrong or missing argument), empty on success.
    std::function<std::string(Object& self, const Value* arg, ResolveContext* ctx)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    // The registered base type's C++ type, when fields are inherited.
    const std::type_info* baseType = nullptr;
    bool isAsset = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Runs once every field of a scene or template object or a data asset is set; a non-empty
    // answer says which values do not fit together and refuses the load.
    std::function<std::string(const Object& self)> check;

    // Searches this type, then its registered bases.
    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    bool isA(const TypeInfo& other) const;
    const TypeInfo* base() const;
};

class Registry {
public:
    static Registry& instance();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    TypeInfo& add(std::string name, const std::type_info& type);
    std::vector<const TypeInfo*> all() const;
    // Bases are named at registration and looked up when first needed, since
    // the order in which files register is not known.
    void linkBase(TypeInfo& type, const std::type_info& base) { type.baseType = &base; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// The registered type of T, or null when T was never registered.
template <class T>
const TypeInfo* typeOf() {
    return Registry::instance().find(typeid(T));
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    // Fields, in declaration order.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<M>::typeName();
        f.set = [member](Object& self, const Value& v, ResolveContext& ctx) {
            return FieldTraits<M>::read(v, static_cast<T&>(self).*member, ctx);
        };
        f.get = [member](Object& self, ResolveContext& ctx) {
            return FieldTraits<M>::write(static_cast<T&>(self).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A number field that accepts only values in range; the field keeps its value otherwise.
    template <class M>
    requires std::is_arithmetic_v<M> TypeBuilder& field(std::string name, M T::*member,
                                                        FieldRange range) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<M>::typeName();
        f.range = range;
        f.set = [member, range](Object& self, const Value& v, ResolveContext& ctx) {
            M tmp{};
            std::string err = FieldTraits<M>::read(v, tmp, ctx);
            if (err.empty()) err = detail::checkRange(static_cast<double>(tmp), range);
            if (err.empty()) static_cast<T&>(self).*member = tmp;
            return err;
        };
        f.get = [member](Object& self, ResolveContext& ctx) {
            return FieldTraits<M>::write(static_cast<T&>(self).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field reached through accessors rather than a member.
    template <class M>
    TypeBuilder& property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<std::decay_t<M>>::typeName();
        f.set = [setter](Object& self, const Value& v, ResolveContext& ctx) {
            std::decay_t<M> tmp{};
            std::string err = FieldTraits<std::decay_t<M>>::read(v, tmp, ctx);
            if (err.empty()) (static_cast<T&>(self).*setter)(tmp);
            return err;
        };
        f.get = [getter](Object& self, ResolveContext& ctx) {
            return FieldTraits<std::decay_t<M>>::write((static_cast<T&>(self).*getter)(), ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field that scenes and the driver may read but never write, because the component
    // alone decides it (which copy of a service is the one kept); a write is refused with why.
    template <class M>
    TypeBuilder& readOnly(std::string name, M (T::*getter)() const, std::string why) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<std::decay_t<M>>::typeName();
        f.set = [why](Object&, const Value&, ResolveContext&) { return "read only: " + why; };
        f.get = [getter](Object& self, ResolveContext& ctx) {
            return FieldTraits<std::decay_t<M>>::write((static_cast<T&>(self).*getter)(), ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A check of values that are each fine alone but not together (a range
    // that holds fewer entries than asked for); answers what is wrong, empty when all is well.
    TypeBuilder& check(std::string (T::*fn)() const) {
        info_.check = [fn](const Object& self) { return (static_cast<const T&>(self).*fn)(); };
        return *this;
    }

    // Operations that buttons, animation events, other parts or the driver call.
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        info_.ops.push_back(
            {std::move(name), "", [fn](Object& self, const Value*, ResolveContext*) {
                 (static_cast<T&>(self).*fn)();
                 return std::string();
             }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.ops.push_back({std::move(name), FieldTraits<Arg>::typeName(),
                             [fn](Object& self, const Value* arg, ResolveContext* ctx) {
                                 if (!arg)
                                     return std::string("missing argument of type ") +
                                            FieldTraits<Arg>::typeName();
                                 Arg a{};
                                 std::string err = ctx ? FieldTraits<Arg>::read(*arg, a, *ctx)
                                                       : FieldTraits<Arg>::readPlain(*arg, a);
                                 if (!err.empty()) return "argument: " + err;
                                 (static_cast<T&>(self).*fn)(a);
                                 return std::string();
                             }});
        return *this;
    }
    // Operations that start a deferred routine on the component.
    TypeBuilder& op(std::string name, Routine (T::*fn)()) {
        info_.ops.push_back(
            {std::move(name), "", [fn](Object& self, const Value*, ResolveContext*) {
                 T& t = static_cast<T&>(self);
                 t.startRoutine((t.*fn)());
                 return std::string();
             }});
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
std::string describeMismatch(const char* expected, const Value& v);
// Why v, a number, does not fit an integer type of [min, max]; empty when it fits.
std::string integerRangeError(const Value& v, int64_t min, uint64_t max);
// Why v (a number, or an array of numbers) holds a number beyond a float; empty when none.
std::string floatRangeError(const Value& v);

template <class T>
struct ComponentRegistrar {
    ComponentRegistrar(const char* name) {
        TypeInfo& info = Registry::instance().add(name, typeid(T));
        info.createComponent = [] { return std::unique_ptr<Component>(Component::create<T>()); };
        TypeBuilder<T> b(info);
        T::registerType(b);
    }
};
template <class T, class Base>
struct ComponentRegistrarWithBase {
    ComponentRegistrarWithBase(const char* name) {
        TypeInfo& info = Registry::instance().add(name, typeid(T));
        if constexpr (!std::is_abstract_v<T>)
            info.createComponent = [] {
                return std::unique_ptr<Component>(Component::create<T>());
            };
        Registry::instance().linkBase(info, typeid(Base));
        TypeBuilder<T> b(info);
        T::registerType(b);
    }
};
template <class T>
struct AssetRegistrar {
    AssetRegistrar(const char* name) {
        TypeInfo& info = Registry::instance().add(name, typeid(T));
        info.isAsset = true;
        info.createAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
        TypeBuilder<T> b(info);
        T::registerType(b);
    }
};
}  // namespace detail

#define RD_CONCAT_INNER(a, b) a##b
#define RD_CONCAT(a, b) RD_CONCAT_INNER(a, b)
// Registers a component type under its class name.
#define RD_REGISTER_COMPONENT(Type) \
    static ::engine::detail::ComponentRegistrar<Type> RD_CONCAT(rdRegistrar_, __LINE__){#Type};
// Registers a component type that inherits the registered fields of Base.
#define RD_REGISTER_COMPONENT_BASE(Type, Base)                                              \
    static ::engine::detail::ComponentRegistrarWithBase<Type, Base> RD_CONCAT(rdRegistrar_, \
                                                                              __LINE__){#Type};
// Registers a data-asset type (a file under assets/ read into one instance).
#define RD_REGISTER_ASSET(Type) \
    static ::engine::detail::AssetRegistrar<Type> RD_CONCAT(rdRegistrar_, __LINE__){#Type};

// ---- Field types ---------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static const char* typeName() { return "bool"; }
    static std::string readPlain(const Value& v, bool& out) {
        if (!v.isBool()) return detail::describeMismatch("a boolean", v);
        out = v.asBool();
        return {};
    }
    static std::string read(const Value& v, bool& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(bool b, ResolveContext&) { return Value(b); }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static const char* typeName() { return "int"; }
    static std::string readPlain(const Value& v, I& out) {
        if (!v.isNumber()) return detail::describeMismatch("an integer", v);
        // Checked before any conversion: a number that does not fit would come out wrapped.
        std::string err = detail::integerRangeError(v, std::numeric_limits<I>::min(),
                                                    std::numeric_limits<I>::max());
        if (!err.empty()) return err;
        out = static_cast<I>(v.isInt() ? v.asInt() : static_cast<int64_t>(v.asNumber()));
        return {};
    }
    static std::string read(const Value& v, I& out, ResolveContext&) { return readPlain(v, out); }
    static Value write(I i, ResolveContext&) { return Value(static_cast<int64_t>(i)); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* typeName() { return "int"; }
    static std::string readPlain(const Value& v, E& out) {
        if (!v.isInt()) return detail::describeMismatch("an integer", v);
        using U = std::underlying_type_t<E>;
        std::string err = detail::integerRangeError(v, std::numeric_limits<U>::min(),
                                                    std::numeric_limits<U>::max());
        if (!err.empty()) return err;
        out = static_cast<E>(v.asInt());
        return {};
    }
    static std::string read(const Value& v, E& out, ResolveContext&) { return readPlain(v, out); }
    static Value write(E e, ResolveContext&) { return Value(static_cast<int64_t>(e)); }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static const char* typeName() { return "float"; }
    static std::string readPlain(const Value& v, F& out) {
        if (!v.isNumber()) return detail::describeMismatch("a number", v);
        if (std::string err = detail::floatRangeError(v); !err.empty()) return err;
        out = static_cast<F>(v.asNumber());
        return {};
    }
    static std::string read(const Value& v, F& out, ResolveContext&) { return readPlain(v, out); }
    static Value write(F f, ResolveContext&) { return Value(static_cast<double>(f)); }
};

template <>
struct FieldTraits<std::string> {
    static const char* typeName() { return "string"; }
    static std::string readPlain(const Value& v, std::string& out) {
        if (!v.isString()) return detail::describeMismatch("a string", v);
        out = v.asString();
        return {};
    }
    static std::string read(const Value& v, std::string& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(const std::string& s, ResolveContext&) { return Value(s); }
};

template <>
struct FieldTraits<Vec3> {
    static const char* typeName() { return "vector3"; }
    static std::string readPlain(const Value& v, Vec3& out) {
        if (std::string err = detail::floatRangeError(v); !err.empty()) return err;
        auto r = v.asVec3();
        if (!r) return detail::describeMismatch("an array of 3 numbers", v);
        out = *r;
        return {};
    }
    static std::string read(const Value& v, Vec3& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(Vec3 x, ResolveContext&) { return Value(x); }
};

template <>
struct FieldTraits<Vec2> {
    static const char* typeName() { return "vector2"; }
    static std::string readPlain(const Value& v, Vec2& out) {
        if (std::string err = detail::floatRangeError(v); !err.empty()) return err;
        auto r = v.asVec2();
        if (!r) return detail::describeMismatch("an array of 2 numbers", v);
        out = *r;
        return {};
    }
    static std::string read(const Value& v, Vec2& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(Vec2 x, ResolveContext&) { return Value(x); }
};

template <>
struct FieldTraits<Color> {
    static const char* typeName() { return "color"; }
    static std::string readPlain(const Value& v, Color& out) {
        if (std::string err = detail::floatRangeError(v); !err.empty()) return err;
        auto r = v.asColor();
        if (!r) return detail::describeMismatch("an array of 3 or 4 numbers", v);
        out = *r;
        return {};
    }
    static std::string read(const Value& v, Color& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(Color c, ResolveContext&) { return Value(c); }
};

// A rotation: written as its Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static const char* typeName() { return "rotation"; }
    static std::string readPlain(const Value& v, Quat& out) {
        if (std::string err = detail::floatRangeError(v); !err.empty()) return err;
        auto r = v.asVec3();
        if (!r) return detail::describeMismatch("an array of 3 Euler angles in degrees", v);
        out = Quat::euler(*r);
        return {};
    }
    static std::string read(const Value& v, Quat& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(Quat q, ResolveContext&) { return Value(q.eulerAngles()); }
};

// A value that may be absent: null when empty.
template <class T>
struct FieldTraits<std::optional<T>> {
    static const char* typeName() { return FieldTraits<T>::typeName(); }
    static std::string readPlain(const Value& v, std::optional<T>& out) {
        return readWith(v, out,
                        [](const Value& e, T& x) { return FieldTraits<T>::readPlain(e, x); });
    }
    static std::string read(const Value& v, std::optional<T>& out, ResolveContext& ctx) {
        return readWith(v, out,
                        [&](const Value& e, T& x) { return FieldTraits<T>::read(e, x, ctx); });
    }
    template <class ReadOne>
    static std::string readWith(const Value& v, std::optional<T>& out, ReadOne readOne) {
        if (v.isNull()) {
            out.reset();
            return {};
        }
        T tmp{};
        std::string err = readOne(v, tmp);
        if (err.empty()) out = std::move(tmp);
        return err;
    }
    static Value write(const std::optional<T>& o, ResolveContext& ctx) {
        return o ? FieldTraits<T>::write(*o, ctx) : Value();
    }
};

// A reference to a scene object: written as the object's path.
template <>
struct FieldTraits<Ref<GameObject>> {
    static const char* typeName() { return "object"; }
    static std::string readPlain(const Value&, Ref<GameObject>&) {
        return "an object reference needs a scene to look it up in";
    }
    static std::string read(const Value& v, Ref<GameObject>& out, ResolveContext& ctx) {
        if (v.isNull()) {
            out = nullptr;
            return {};
        }
        if (!v.isString()) return detail::describeMismatch("an object path or null", v);
        std::string err;
        GameObject* o = ctx.object(v.asString(), &err);
        if (!o) return err;
        out = o;
        return {};
    }
    static Value write(const Ref<GameObject>& r, ResolveContext& ctx) {
        return ctx.pathOf(r.get());
    }
};

namespace detail {
// Reads a reference to the first component on an object that is a T, written as the object's
// path: null clears it, and an object without one is refused naming typeName.
template <class T, class R>
std::string readComponentPath(const Value& v, R& out, ResolveContext& ctx, const char* typeName) {
    if (v.isNull()) {
        out = nullptr;
        return {};
    }
    if (!v.isString()) return describeMismatch("an object path or null", v);
    std::string err;
    GameObject* o = ctx.object(v.asString(), &err);
    if (!o) return err;
    T* c = o->getComponent<T>();
    if (!c) return "object '" + v.asString() + "' has no " + typeName + " component";
    out = c;
    return {};
}
}  // namespace detail

// A reference to a component: written as the path of its object; the first
// component of that type on the object is taken.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const char* typeName() {
        const TypeInfo* t = typeOf<C>();
        return t ? t->name.c_str() : "component";
    }
    static std::string readPlain(const Value&, Ref<C>&) {
        return "a component reference needs a scene to look it up in";
    }
    static std::string read(const Value& v, Ref<C>& out, ResolveContext& ctx) {
        return detail::readComponentPath<C>(v, out, ctx, typeName());
    }
    static Value write(const Ref<C>& r, ResolveContext& ctx) {
        C* c = r.get();
        return ctx.pathOf(c ? &c->gameObject() : nullptr);
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static const char* typeName() { return "template"; }
    static std::string readPlain(const Value&, TemplateRef&) { return "templates need the assets"; }
    static std::string read(const Value& v, TemplateRef& out, ResolveContext& ctx) {
        if (v.isNull()) {
            out = nullptr;
            return {};
        }
        if (!v.isString()) return detail::describeMismatch("a template name or null", v);
        std::string err;
        out = ctx.templateNamed(v.asString(), &err);
        return out ? std::string() : err;
    }
    static Value write(const TemplateRef& t, ResolveContext&) {
        return t ? Value(t->name) : Value();
    }
};

template <class A>
struct FieldTraits<AssetRef<A>, std::enable_if_t<std::is_base_of_v<DataAsset, A>>> {
    static const char* typeName() {
        const TypeInfo* t = typeOf<A>();
        return t ? t->name.c_str() : "asset";
    }
    static std::string readPlain(const Value&, AssetRef<A>&) {
        return "assets need the assets folder";
    }
    static std::string read(const Value& v, AssetRef<A>& out, ResolveContext& ctx) {
        if (v.isNull()) {
            out = nullptr;
            return {};
        }
        if (!v.isString()) return detail::describeMismatch("an asset name or null", v);
        const TypeInfo* t = typeOf<A>();
        if (!t) return "asset type is not registered";
        std::string err;
        auto a = ctx.asset(v.asString(), *t, &err);
        if (!a) return err;
        out = std::static_pointer_cast<A>(a);
        return {};
    }
    static Value write(const AssetRef<A>& a, ResolveContext&) {
        return a ? Value(a->assetName()) : Value();
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string typeNameStore() {
        return std::string("list of ") + FieldTraits<E>::typeName();
    }
    static const char* typeName() {
        static const std::string n = typeNameStore();
        return n.c_str();
    }
    static std::string readPlain(const Value& v, std::vector<E>& out) {
        return readWith(v, out,
                        [](const Value& e, E& x) { return FieldTraits<E>::readPlain(e, x); });
    }
    static std::string read(const Value& v, std::vector<E>& out, ResolveContext& ctx) {
        return readWith(v, out,
                        [&](const Value& e, E& x) { return FieldTraits<E>::read(e, x, ctx); });
    }
    // The list is replaced only when every element reads.
    template <class ReadOne>
    static std::string readWith(const Value& v, std::vector<E>& out, ReadOne readOne) {
        if (!v.isArray()) return detail::describeMismatch("an array", v);
        std::vector<E> tmp(v.asArray().size());
        for (size_t i = 0; i < tmp.size(); ++i) {
            std::string err = readOne(v.asArray()[i], tmp[i]);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
        }
        out = std::move(tmp);
        return {};
    }
    static Value write(const std::vector<E>& xs, ResolveContext& ctx) {
        Value::Array a;
        for (const E& x : xs)
            a.push_back(FieldTraits<E>::write(x, ctx));
        return Value(std::move(a));
    }
};

}  // namespace engine
