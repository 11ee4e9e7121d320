// The base of every component: the lifecycle steps the frame loop calls,
// and the deferred routines a component owns.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class World;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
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
};

}  // namespace engine
