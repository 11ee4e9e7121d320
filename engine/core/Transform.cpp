// Transform hierarchy and the composition of local poses into world poses.
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_->name() == name) return c;
    return nullptr;
}

// The walk starts at this transform itself, so it counts as its own child; setParent relies on
// that to refuse an object as its own parent. A null ancestor gives false.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return scale(parent_->lossyScale(), localScale_);
}

// Scale first, then rotation, then offset, repeated up the chain. Unrotated at x = 5 with scale 2
// and no parent, local x = 1 gives 5 + 2 * 1 = 7.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * scale(localScale_, local);
    return parent_ ? parent_->transformPoint(p) : p;
}

// An axis scaled to almost nothing yields 0 instead of infinity or NaN: (6, 4, 5) by (2, 0, 1)
// gives (3, 0, 5).
static Vec3 safeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

// Undoes transformPoint in reverse, outermost parent first. On an axis with zero scale the
// original coordinate is lost and comes back as 0.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return safeDivide(localRotation_.conjugate() * (p - localPosition_), localScale_);
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(Quat q) {
    // World rotation is parent * local, so local is the parent's inverse times q; for a unit
    // quaternion the conjugate is that inverse.
    localRotation_ = parent_ ? (parent_->rotation().conjugate() * q).normalized() : q.normalized();
    touch();
}

void Transform::lookAt(Vec3 point, Vec3 worldUp) {
    Vec3 dir = point - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::rotateAroundOwnUp(float degrees) {
    setLocalRotation(localRotation_ * Quat::angleAxis(degrees, Vec3::up()));
}

void Transform::rotate(Vec3 eulerDeg, bool selfSpace) {
    Quat r = Quat::euler(eulerDeg);
    if (selfSpace)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::detachFromParent() {
    std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    }
    if (list) {
        // Erases by stored index without searching, so siblingIndex_ must match the slot at all
        // times. Removing B from A, B, C moves C from 2 to 1.
        list->erase(list->begin() + siblingIndex_);
        for (size_t i = static_cast<size_t>(siblingIndex_); i < list->size(); ++i)
            (*list)[i]->siblingIndex_ = static_cast<int>(i);
    } else if (Scene* s = owner_->scene()) {
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), owner_);
        if (it != roots.end()) {
            size_t at = static_cast<size_t>(it - roots.begin());
            roots.erase(it);
            for (size_t i = at; i < roots.size(); ++i)
                roots[i]->transform().siblingIndex_ = static_cast<int>(i);
        }
    }
    parent_ = nullptr;
}

void Transform::attachTo(Transform* parent, int index) {
    if (parent) {
        auto& list = parent->children_;
        // A negative index appends, and one past the end is clamped: 7 in a list of 3 becomes 3.
        size_t at = index < 0 ? list.size() : std::min(list.size(), static_cast<size_t>(index));
        list.insert(list.begin() + static_cast<long>(at), this);
        for (size_t i = at; i < list.size(); ++i)
            list[i]->siblingIndex_ = static_cast<int>(i);
        parent_ = parent;
    } else if (Scene* s = owner_->scene()) {
        // Roots are appended whatever the index, and parent_ is already null from
        // detachFromParent.
        auto& roots = s->roots_;
        siblingIndex_ = static_cast<int>(roots.size());
        roots.push_back(owner_);
    }
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(this)) return;  // would make a cycle
    // Read before detaching, because these values depend on the old parent chain.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    detachFromParent();
    if (parent && parent->owner_->scene() != owner_->scene())
        owner_->moveToScene(parent->owner_->scene());
    attachTo(parent);
    if (keepWorldPose) {
        // Needs the new parent_ in place, since the setters convert world values through it.
        setPosition(p);
        setRotation(r);
        localScale_ = parent ? safeDivide(s, parent->lossyScale()) : s;
    }
    touch();
    // A root has no parent to switch it off, so it counts as under an active one.
    owner_->refreshActiveInHierarchy(parent ? parent->owner_->activeInHierarchy() : true);
}

}  // namespace engine
