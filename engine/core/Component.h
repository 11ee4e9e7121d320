// The base of every component: the lifecycle steps the frame loop calls,
// and the deferred routines a component owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class World;
struct TypeInfo;

// The frame's steps a component type may have. The frame loop visits a component only in the
// steps its type overrides, so a component with no per-frame step costs nothing each frame.
enum FrameStep : uint8_t { kUpdateStep = 1, kFixedUpdateStep = 2, kLateUpdateStep = 4 };
inline constexpr uint8_t kAllFrameSteps = kUpdateStep | kFixedUpdateStep | kLateUpdateStep;

class Component;
namespace detail {
template <class T>
constexpr uint8_t frameStepsOf() {
    using Step = void (Component::*)();
    uint8_t steps = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), Step>) steps |= kUpdateStep;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Step>) steps |= kFixedUpdateStep;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Step>) steps |= kLateUpdateStep;
    return steps;
}
}  // namespace detail

class Component : public Object {
public:
    Component() = default;

    // A new component of type T that knows which frame steps T has. A component made any other
    // way is visited in all three.
    template <class T>
    static std::unique_ptr<T> create() {
        auto c = std::make_unique<T>();
        static_cast<Component*>(c.get())->frameSteps_ = detail::frameStepsOf<T>();
        return c;
    }
    uint8_t frameSteps() const { return frameSteps_; }
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    const std::string& name() const { return object_->name(); }
    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // The registered type, or null for a component type that was never registered.
    const TypeInfo* type() const { return type_; }
    // The registered name of the type, or its C++ name.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    // Disabling a component stops its per-frame, physics and late steps; its
    // deferred routines go on (only deactivating the object ends them).
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && alive(); }

    // Deferred routines: the routine runs at once until its first wait, then
    // is resumed by the frame loop. It ends with this component, with the
    // deactivation of its object, or by a stop request.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle steps, called by the engine.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Trigger volumes: other is the collider entered or left.
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuild;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // Whether onEnable was reported without a matching onDisable yet.
    bool enabledReported_ = false;
    bool destroyed_ = false;
    uint8_t frameSteps_ = kAllFrameSteps;
};

}  // namespace engine
