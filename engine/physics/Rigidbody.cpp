// Rigid bodies: joining and leaving the physics world, and pushing the body there.
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsService.h"

namespace engine {

// Enlisting alone need not create the body: liveBody flushes the service before it reads id_, so a
// push in the same frame still lands.
void Rigidbody::onEnable() {
    physicsService(world()).enlist(*this);
}

void Rigidbody::onDisable() {
    if (service_) service_->dismiss(*this);
}

// If onDisable has already run and service_ is still set, this dismisses the same component a
// second time.
void Rigidbody::onDestroy() {
    if (service_) service_->dismiss(*this);
}

// Flushes first because that can fill in id_; testing id_ earlier would reject a body enabled this
// frame. Callers use service_ unchecked after a non-null result, so a non-null id_ must imply that
// service_ is set.
BodyId Rigidbody::liveBody(const char* call) const {
    // A body enabled this frame is made now, so that a push right after adding it counts.
    if (service_) service_->flush();
    // Tests only for generation 0. A handle whose body was removed passes without this warning,
    // and PhysicsWorld then ignores the call or answers empty.
    if (id_.isNull())
        world().log().warning(std::string("Rigidbody.") + call + " on '" + gameObject().path() +
                              "': the body is not in the physics world (disabled, inactive or "
                              "destroyed)");
    return id_;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (BodyId b = liveBody("AddForce"); !b.isNull())
        service_->physicsWorld().addForce(b, force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (BodyId b = liveBody("AddForceAtPosition"); !b.isNull())
        service_->physicsWorld().addForceAtPosition(b, force, position, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (BodyId b = liveBody("AddTorque"); !b.isNull())
        service_->physicsWorld().addTorque(b, torque, mode);
}

// Even a read may flush pending bodies or log a warning. Zero can mean a body at rest or no body.
Vec3 Rigidbody::velocity() const {
    BodyId b = liveBody("velocity");
    return b.isNull() ? Vec3{} : service_->physicsWorld().bodyVelocity(b);
}

void Rigidbody::setVelocity(Vec3 v) {
    if (BodyId b = liveBody("setVelocity"); !b.isNull())
        service_->physicsWorld().setBodyVelocity(b, v);
}

Vec3 Rigidbody::angularVelocity() const {
    BodyId b = liveBody("angularVelocity");
    return b.isNull() ? Vec3{} : service_->physicsWorld().bodyAngularVelocity(b);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (BodyId b = liveBody("setAngularVelocity"); !b.isNull())
        service_->physicsWorld().setBodyAngularVelocity(b, w);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    BodyId b = liveBody("worldCenterOfMass");
    // Falls back to the object's own position, since a zero vector would look like a real place.
    return b.isNull() ? transform().position() : service_->physicsWorld().bodyCenterOfMass(b);
}

bool Rigidbody::isSleeping() const {
    BodyId b = liveBody("isSleeping");
    // False also covers a missing body, so it does not prove one is awake.
    return !b.isNull() && service_->physicsWorld().isSleeping(b);
}

void Rigidbody::WakeUp() {
    if (BodyId b = liveBody("WakeUp"); !b.isNull()) service_->physicsWorld().wakeUp(b);
}

// Registers the five settings only; service_ and id_ are runtime state and stay out.
void Rigidbody::registerType(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
}

RD_REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
