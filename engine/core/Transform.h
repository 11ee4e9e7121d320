// Where a scene object stands: parent, ordered children, and the local
// position, rotation and scale relative to the parent.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy. Children are kept in order; later children are drawn over earlier ones.
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // The direct child with exactly this name, active or not; null when there is none.
    Transform* find(std::string_view name) const;
    // Position among the parent's children (or among the roots of the object's scene).
    int siblingIndex() const { return siblingIndex_; }
    // Moves under a new parent (null: becomes a root of its scene). With
    // keepWorldPose the object stays where it is in the world.
    void setParent(Transform* parent, bool keepWorldPose = true);
    bool isChildOf(const Transform* ancestor) const;
    Transform* root();

    // Local pose (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        touch();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    // World pose. The world scale is the product of the scales up the chain
    // (rotated scales are not sheared).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }

    // Axes of the object in the world.
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // Turns the forward axis towards a world point, the up axis leaning to worldUp.
    void lookAt(Vec3 point, Vec3 worldUp = Vec3::up());
    // Turns about the object's own up axis by degrees (positive turns right).
    void rotateAroundOwnUp(float degrees);
    // Rotates by Euler angles in the object's own frame (selfSpace) or the world's.
    void rotate(Vec3 eulerDeg, bool selfSpace = true);
    void translate(Vec3 delta) { setPosition(position() + delta); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().conjugate() * world; }

    // Increases whenever this transform's local pose changes.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuild;
    void touch() { ++version_; }
    void detachFromParent();
    void attachTo(Transform* parent, int index = -1);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    int siblingIndex_ = 0;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
};

}  // namespace engine
