// Scene objects: naming, activation and their components.
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

// Keeps an object's name, tag, active state and components in step with its world. Activation
// flows downwards: setActive changes the object's own flag, refreshActiveInHierarchy works out the
// effective state and visits the children, and setActiveInHierarchy runs the steps of the
// components. New components join through attachComponent.
GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {
    world.handles_.add(*this);
}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    // Must come before the assignment, while the object still carries the name it was indexed
    // under.
    world_->unindexName(this);
    name_ = std::move(name);
    world_->indexName(this);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    world_->unindexTag(this);
    tag_ = std::move(tag);
    world_->indexTag(this);
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_ || !alive()) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    refreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && alive();
    // An unchanged state ends the walk, as nothing below can change either. Activating a child of
    // an inactive parent stops here: its own flag is set, but now stays false.
    if (now == activeInHierarchy_) return;
    setActiveInHierarchy(now);
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().refreshActiveInHierarchy(now);
}

void GameObject::setActiveInHierarchy(bool active) {
    activeInHierarchy_ = active;
    if (!live_) return;
    // Iterate by index: a step may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Destroyed components may still be in the list and get no more steps.
        if (!c->alive()) continue;
        if (active)
            world_->runAwakeAndEnable(*c);
        else
            world_->runDisable(*c);
    }
}

void GameObject::moveToScene(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_.children())
        c->gameObject().moveToScene(scene);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (Component* c : components_)
        if (c->type() && c->type()->isA(type)) return c;
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.createComponent) return nullptr;
    std::unique_ptr<Component> c = type.createComponent();
    c->type_ = &type;
    return attachComponent(std::move(c));
}

Component* GameObject::attachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    // A component's handle belongs to the world of the object it joins.
    world_->handles_.add(*raw);
    // Components added by C++ type arrive without a type and are looked up here; an unregistered
    // one stays null.
    if (!raw->type_) raw->type_ = Registry::instance().find(typeid(*raw));
    owned_.push_back(std::move(c));
    components_.push_back(raw);
    // Comes last, so the world sees a component that already has its object, handle, type and
    // place in the list.
    world_->componentAttached(raw);
    return raw;
}

std::string GameObject::path() const {
    if (const Transform* p = transform_.parent()) return p->gameObject().path() + "/" + name_;
    return name_;
}

}  // namespace engine
