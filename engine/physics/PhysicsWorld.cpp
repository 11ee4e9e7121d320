// The physics world's set-up: Bullet's world, the error log, gravity and layers.
#include "engine/physics/PhysicsWorld.h"

#include <cstdarg>
#include <cstdio>

#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

using physics::Body;
using physics::finite;
using physics::toBt;

PhysicsWorld::Impl::Impl(Log& l) : log(l) {
    world.setGravity(toBt(gravity));
    // Only moving things need their bounds refreshed every step; the world updates the
    // bounds of what it teleports itself.
    world.setForceUpdateAllAabbs(false);
    // Resolve every overlap by moving bodies apart, never by giving them speed: Bullet's
    // default turns shallow overlaps into velocity, and a can dropped on the floor or a
    // ball rolled against the player bounces back although nothing is bouncy.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    querySphereObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world still points at every object; take them out before they are freed.
    auto& objects = world.getCollisionObjectArray();
    while (objects.size() > 0)
        world.removeCollisionObject(objects[objects.size() - 1]);
}

bool PhysicsWorld::Impl::refuse(const char* call, const char* format, ...) {
    char text[512];
    int used = std::snprintf(text, sizeof text, "physics: %s: ", call);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, args);
    va_end(args);
    log.warning(text);
    return false;
}

bool PhysicsWorld::Impl::checkPlace(const char* call, Vec3 position, Quat rotation, Vec3 scale,
                                    Quat& unitRotation) {
    if (!finite(position))
        return refuse(call, "position must be finite, got (%g, %g, %g)", position.x, position.y,
                      position.z);
    if (!physics::usableRotation(rotation, unitRotation))
        return refuse(call, "rotation must be a finite, non-zero quaternion, got (%g, %g, %g, %g)",
                      rotation.x, rotation.y, rotation.z, rotation.w);
    if (!finite(scale))
        return refuse(call, "scale must be finite, got (%g, %g, %g)", scale.x, scale.y, scale.z);
    return true;
}

// ---- Set-up and simulation settings ---------------------------------------------------

PhysicsWorld::PhysicsWorld(Log& log) : impl_(std::make_unique<Impl>(log)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 gravity) {
    if (!finite(gravity)) {
        impl_->refuse("setGravity", "gravity must be finite, got (%g, %g, %g)", gravity.x,
                      gravity.y, gravity.z);
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(toBt(gravity));
    for (uint32_t i = 0; i < impl_->bodies.size(); ++i) {
        if (!impl_->bodies.live(i)) continue;
        Body& b = impl_->bodies.at(i);
        impl_->applyBodyGravity(b);
        if (b.def.useGravity) b.rigid->activate();
    }
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}
bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}

// ---- Layers ----------------------------------------------------------------------------

void PhysicsWorld::setLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        impl_->refuse("setLayerName", "layer must be 0..31, got %d", layer);
        return;
    }
    impl_->layerNames[static_cast<size_t>(layer)] = std::string(name);
}

const std::string& PhysicsWorld::layerName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || layer >= kLayerCount) return kNone;
    return impl_->layerNames[static_cast<size_t>(layer)];
}

int PhysicsWorld::layerByName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (impl_->layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

}  // namespace engine
