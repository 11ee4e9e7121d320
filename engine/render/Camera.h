// A camera: the player's view into the world. It holds what the renderer
// needs to draw from its object's pose (vertical field of view, clip planes)
// and turns screen pixels into rays and back, using the screen size (the
// Screen service, 1280x720 without one). Screen positions are pixels with the
// origin at the bottom left. Registered fields: fieldOfView, nearClipPlane,
// farClipPlane.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/core/Registry.h"

namespace engine {

class World;

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    static void registerType(TypeBuilder<Camera>& t);

    // The vertical field of view in degrees, default 60; kept within 0.00001 to 179.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Distances in world units along the view, default 0.3 and 1000. The near
    // plane stays at least 0.01; the far plane stays beyond the near one.
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float distance);
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float distance);

    // Screen width over height.
    float aspect() const;
    Vec2 screenSize() const;

    // The ray from the camera through a screen pixel: it starts on the near
    // plane and points away from the camera. The screen centre gives the
    // camera's forward axis.
    Ray screenPointToRay(Vec2 screenPoint) const;
    Ray screenPointToRay(Vec3 screenPoint) const {
        return screenPointToRay(Vec2{screenPoint.x, screenPoint.y});
    }
    // Pixels of a world point, and in z its distance in front of the camera
    // along the view axis (negative when it is behind the camera, where x and
    // y mean nothing).
    Vec3 worldToScreenPoint(Vec3 worldPoint) const;
    // The world point at screen pixel (x, y) and z world units in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screenPoint) const;

    // The camera the game views through: the first enabled camera on an
    // object tagged "MainCamera", else the first enabled camera in search
    // order, else null. It looks the tag up on each call; keep the answer
    // when it is needed every frame.
    static Camera* main(World& world);

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
};

}  // namespace engine
