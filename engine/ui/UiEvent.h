// Interface events (a button's click, a slider's new value): operations bound
// in scene data, plus listeners that game code adds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

// One operation bound in data, written in a scene as
//   {"target": "UI/HUD", "component": "ButtonManager", "op": "FireButton", "arg": 1}
// The target path, the component type and the operation are resolved when the
// scene loads; a name that does not resolve refuses the scene.
struct EventBinding {
    Ref<Component> target;
    // The component type as the data names it (the target may be of a type derived from it).
    const TypeInfo* componentType = nullptr;
    const OpInfo* op = nullptr;
    // A fixed argument. Without one, an operation whose argument has the
    // event's value type (a slider's float, a toggle's bool) receives the value.
    std::optional<Value> arg;
};

namespace detail {
// valueType: the type name of the event's value ("float", "bool"), or null when it has none.
std::string readBindings(const Value& v, std::vector<EventBinding>& out, ResolveContext& ctx,
                         const char* valueType);
Value writeBindings(const std::vector<EventBinding>& bindings, ResolveContext& ctx);
// Runs each bound operation; a failing one is logged with the widget and the event named.
void callBindings(const std::vector<EventBinding>& bindings, Component& source,
                  const char* eventName, const Value* value);

template <class... A>
const char* eventValueType() {
    if constexpr (sizeof...(A) == 0)
        return nullptr;
    else
        return FieldTraits<std::remove_cvref_t<A>...>::typeName();
}
}  // namespace detail

// An event carrying no value (UiEvent<>) or one value (UiEvent<float>).
// Raising it runs the operations bound in data first, then the listeners
// added in code, in the order they were added. A listener that throws is
// logged and the others still run.
template <class... A>
class UiEvent {
    static_assert(sizeof...(A) <= 1, "an interface event carries at most one value");

public:
    using Listener = std::function<void(A...)>;

    // name: the event's field name, for messages ("onClick").
    explicit UiEvent(const char* name) : name_(name) {}
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    // Answers an id for removeListener. Allowed at any time, also while the
    // event is being raised (the new listener is called from the next time on).
    int addListener(Listener f) {
        listeners_.push_back({nextId_, std::move(f)});
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // Removes the listeners added in code; the operations bound in data stay.
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    const std::vector<EventBinding>& bindings() const { return bindings_; }
    void setBindings(std::vector<EventBinding> b) { bindings_ = std::move(b); }
    const char* name() const { return name_; }

    // source: the widget raising the event.
    void invoke(Component& source, A... args) {
        // Copies, so that a listener may add or remove listeners while this runs.
        std::vector<EventBinding> bindings = bindings_;
        if constexpr (sizeof...(A) == 0) {
            detail::callBindings(bindings, source, name_, nullptr);
        } else {
            Value v(args...);
            detail::callBindings(bindings, source, name_, &v);
        }
        auto listeners = listeners_;
        for (auto& l : listeners)
            source.world().guarded(source, name_, [&] { l.second(args...); });
    }

private:
    const char* name_;
    std::vector<EventBinding> bindings_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

// Scene files write an event's bindings as a list of binding objects.
template <class... A>
struct FieldTraits<UiEvent<A...>> {
    static const char* typeName() { return "list of bindings"; }
    static std::string readPlain(const Value&, UiEvent<A...>&) {
        return "bindings need a scene to look their targets up in";
    }
    static std::string read(const Value& v, UiEvent<A...>& out, ResolveContext& ctx) {
        std::vector<EventBinding> b;
        std::string err = detail::readBindings(v, b, ctx, detail::eventValueType<A...>());
        if (err.empty()) out.setBindings(std::move(b));
        return err;
    }
    static Value write(const UiEvent<A...>& e, ResolveContext& ctx) {
        return detail::writeBindings(e.bindings(), ctx);
    }
};

}  // namespace engine
