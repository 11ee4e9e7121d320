// A scene object: name, tag, layer, active flag, transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
class World;
struct TypeInfo;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    // The scene the object belongs to (the kept scene for objects kept across loads).
    Scene* scene() const { return scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // Layer number 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the creation and enable steps of components that have not had them;
    // deactivating reports disable and ends the deferred routines of its components.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Components, in the order they were added.
    const std::vector<Component*>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // This object first, then each parent in turn.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    // This object first, then its descendants depth-first (active ones only unless
    // includeInactive).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = getComponent<T>()) return c;
        for (Transform* ch : transform_.children())
            if (T* c = ch->gameObject().getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;

    // Adds a component; on an active object its creation and enable steps run at once.
    template <class T>
    T* addComponent() {
        auto c = T::template create<T>();
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }
    Component* addComponent(const TypeInfo& type);
    Component* attachComponent(std::unique_ptr<Component> c);

    // Path from the root, names joined with "/".
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class SceneBuild;
    void refreshActiveInHierarchy(bool parentActive);
    void moveToScene(Scene* scene);
    void setActiveInHierarchy(bool active);

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // False while a scene or template is still being built: no lifecycle steps yet.
    bool live_ = false;
    Transform transform_;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<Component>> owned_;
};

}  // namespace engine
