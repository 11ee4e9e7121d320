// A reference to a component through an interface the component implements. A part of the
// game that needs only a few calls of a partner declares them as an interface and holds the
// partner by it, so its code does not depend on the partner's class: the stage holds the
// player's walking as the walking it can stop, without the class that does the walking.
//
// Like a Ref it reads empty once the component is destroyed. As a registered field it is
// written and read as the path of the component's object, the same as a component Ref, so a
// scene or a driver session cannot tell the two apart.
//
// The interface must be polymorphic and name, in kComponentName, the registered component
// that scenes attach for it; messages about a missing partner use that name.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

template <class I>
class InterfaceRef {
    static_assert(std::is_polymorphic_v<I>, "an interface reference needs virtual calls");

public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    // A target that is not a component, or not yet attached to an object, reads empty.
    InterfaceRef(I* target)  // NOLINT: implicit on purpose, like a pointer
        : component_(dynamic_cast<Component*>(target)),
          target_(component_.get() ? target : nullptr) {}

    // The target, or null once its component is destroyed (or when never set).
    I* get() const { return component_.get() ? target_ : nullptr; }
    // The component behind the interface, for its object and its path.
    Component* component() const { return component_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    I* operator->() const {
        I* p = get();
        if (!p) detail::throwMissing(I::kComponentName);
        return p;
    }
    I& operator*() const { return *operator->(); }
    bool operator==(const InterfaceRef& o) const { return get() == o.get(); }
    bool operator==(const I* p) const { return get() == p; }
    void reset() {
        component_.reset();
        target_ = nullptr;
    }

private:
    Ref<Component> component_;
    // Valid while component_ resolves: the interface is part of that same component.
    I* target_ = nullptr;
};

template <class I>
struct FieldTraits<InterfaceRef<I>> {
    static const char* typeName() { return I::kComponentName; }
    static std::string readPlain(const Value&, InterfaceRef<I>&) {
        return "a component reference needs a scene to look it up in";
    }
    static std::string read(const Value& v, InterfaceRef<I>& out, ResolveContext& ctx) {
        return detail::readComponentPath<I>(v, out, ctx, typeName());
    }
    static Value write(const InterfaceRef<I>& r, ResolveContext& ctx) {
        Component* c = r.get() ? r.component() : nullptr;
        return ctx.pathOf(c ? &c->gameObject() : nullptr);
    }
};

}  // namespace engine
