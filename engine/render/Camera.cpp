// Camera projection: screen pixels to rays and world points to pixels.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"

namespace engine {

namespace {
constexpr float kMinFieldOfView = 0.00001f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNear = 0.01f;

// A NaN would poison every ray and every frame drawn; the old value stays.
bool refuseNaN(float v, const char* what) {
    if (!std::isnan(v)) return false;
    log().warning(std::string("Camera.") + what + ": refused a value that is not a number");
    return true;
}
}  // namespace

void Camera::registerType(TypeBuilder<Camera>& t) {
    t.property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView);
    t.property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane);
    t.property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane);
}
RD_REGISTER_COMPONENT(Camera)

void Camera::setFieldOfView(float degrees) {
    if (refuseNaN(degrees, "fieldOfView")) return;
    fieldOfView_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::setNearClipPlane(float distance) {
    if (refuseNaN(distance, "nearClipPlane")) return;
    near_ = std::max(distance, kMinNear);
    if (far_ <= near_) far_ = near_ + kMinNear;
}

void Camera::setFarClipPlane(float distance) {
    if (refuseNaN(distance, "farClipPlane")) return;
    far_ = std::max(distance, near_ + kMinNear);
}

Vec2 Camera::screenSize() const {
    return Screen::sizeOf(world());
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.x / s.y;
}

Ray Camera::screenPointToRay(Vec2 p) const {
    Vec2 size = screenSize();
    float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    // From pixels to -1..1 across the screen, then onto a view plane one unit ahead.
    float nx = 2.0f * p.x / size.x - 1.0f;
    float ny = 2.0f * p.y / size.y - 1.0f;
    Vec3 local{nx * tanHalf * (size.x / size.y), ny * tanHalf, 1.0f};
    const Transform& t = transform();
    Quat q = t.rotation();
    Vec3 origin = t.position() + q * (local * near_);
    return Ray::toward(origin, q * local);
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec2 size = screenSize();
    const Transform& t = transform();
    Vec3 local = t.rotation().conjugate() * (w - t.position());
    float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    float depth = local.z;
    // A point in the camera's own plane has no picture position; put it at the centre.
    float d = std::abs(depth) < 1e-12f ? 1e-12f : depth;
    float nx = local.x / (d * tanHalf * (size.x / size.y));
    float ny = local.y / (d * tanHalf);
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, depth};
}

Vec3 Camera::screenToWorldPoint(Vec3 p) const {
    Vec2 size = screenSize();
    float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    float nx = 2.0f * p.x / size.x - 1.0f;
    float ny = 2.0f * p.y / size.y - 1.0f;
    Vec3 local{nx * tanHalf * (size.x / size.y) * p.z, ny * tanHalf * p.z, p.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

namespace {
// Depth-first in child order, like the world's own look-ups.
Camera* firstEnabledCamera(GameObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    for (Camera* c : o.getComponents<Camera>())
        if (c->isActiveAndEnabled()) return c;
    for (Transform* child : o.transform().children())
        if (Camera* c = firstEnabledCamera(child->gameObject())) return c;
    return nullptr;
}
}  // namespace

Camera* Camera::main(World& world) {
    for (GameObject* o : world.findAllTagged(kMainCameraTag))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    // Kept objects first, then the active scene: the world's search order.
    for (const Scene* s : {&world.keptScene(), &world.activeScene()})
        for (GameObject* root : s->roots())
            if (Camera* c = firstEnabledCamera(*root)) return c;
    return nullptr;
}

}  // namespace engine
