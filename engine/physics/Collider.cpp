// Colliders: joining and leaving the physics world as they are enabled and disabled, and
// the shapes of the box, sphere and capsule.
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/TextFormat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// A zero size gives a flat collider; the physics world needs some thickness.
constexpr float kFlat = 1e-4f;

// Needed beside the sign tests: a NaN compares false with everything, so "v < 0" alone would let
// it through.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string vecText(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

std::string checkLength(const char* field, float v, float& out) {
    if (!std::isfinite(v) || v < 0)
        return std::string(field) + " must be a length >= 0, got " + std::to_string(v);
    out = std::max(v, kFlat);
    return {};
}

}  // namespace

// Walks from the object itself up to the root on every call, so it reflects the hierarchy as it is
// now. A disabled body does not end the search: the walk goes on to the next one above.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* b : t->gameObject().getComponents<Rigidbody>())
            if (b->enabled()) return b;
    return nullptr;
}

void Collider::onEnable() {
    physicsService(world()).enlist(*this);
}

void Collider::onDisable() {
    if (service_) service_->dismiss(*this);
}

// service_ is not cleared on disabling, so a collider disabled first and destroyed later reaches
// dismiss a second time.
void Collider::onDestroy() {
    if (service_) service_->dismiss(*this);
}

void Collider::registerType(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

// The minimum is applied to the full edge before halving, so a size of (2, 0, 1) gives half
// extents of (1, 0.00005, 0.5). A refused size returns before def is changed.
std::string BoxCollider::describeShape(ColliderDef& def) const {
    if (!finite(size) || size.x < 0 || size.y < 0 || size.z < 0)
        return "size must have lengths >= 0, got " + vecText(size);
    def.shape = ColliderShape::Box;
    def.halfExtents = {std::max(size.x, kFlat) / 2, std::max(size.y, kFlat) / 2,
                       std::max(size.z, kFlat) / 2};
    return {};
}

void BoxCollider::registerType(TypeBuilder<BoxCollider>& t) {
    t.field("size", &BoxCollider::size);
}

std::string SphereCollider::describeShape(ColliderDef& def) const {
    def.shape = ColliderShape::Sphere;
    return checkLength("radius", radius, def.radius);
}

void SphereCollider::registerType(TypeBuilder<SphereCollider>& t) {
    t.field("radius", &SphereCollider::radius);
}

// Radius is checked first and height only if it passes, so one error is reported at a time. On an
// error def may already be partly filled; the caller has to look at the returned text before using
// it.
std::string CapsuleCollider::describeShape(ColliderDef& def) const {
    def.shape = ColliderShape::Capsule;
    std::string err = checkLength("radius", radius, def.radius);
    if (err.empty()) err = checkLength("height", height, def.height);
    return err;
}

void CapsuleCollider::registerType(TypeBuilder<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
}

// Each line names the type and its direct base, which has to match the class declaration.
RD_REGISTER_COMPONENT_BASE(Collider, Component)
RD_REGISTER_COMPONENT_BASE(BoxCollider, Collider)
RD_REGISTER_COMPONENT_BASE(SphereCollider, Collider)
RD_REGISTER_COMPONENT_BASE(CapsuleCollider, Collider)

}  // namespace engine
