// Camera picking and projection against the screen size, the main-camera
// look-up, and the field of view as data sets it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"

namespace {

using engine::Camera;
using engine::Vec3;

// The tolerance holds for each component on its own, not for the distance. EXPECT lets all three
// report, and the text says which case of a loop failed.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log().setEcho(false); }

    // The object is placed before the Camera is added. The pointer belongs to the fixture's world,
    // so it must not outlive the test.
    Camera* cameraAt(Vec3 position, Vec3 eulerDegrees, const char* name = "Fps Camera") {
        engine::GameObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->transform().setEulerAngles(eulerDegrees);
        return o->addComponent<Camera>();
    }

    // GoogleTest builds a new fixture for each test, so no camera is left over from another one.
    // No Screen service is added here, so the pixel numbers in the tests refer to the default
    // 1280x720.
    engine::World world;
};

TEST_F(CameraTest, CentreRayIsTheForwardAxisFromTheNearPlane) {
    struct Case {
        Vec3 euler;
        int width, height;  // 0: no Screen service, the default 1280x720
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},      {{0, 90, 0}, 0, 0},       {{30, 0, 0}, 0, 0},
        {{-20, 135, 10}, 0, 0}, {{15, -60, 0}, 800, 600}, {{0, 0, 0}, 1080, 2340},
    };
    // A fresh world per case keeps a Screen added for one size from reaching the cases after it.
    for (const Case& c : cases) {
        engine::World w;
        if (c.width) w.addService(std::make_unique<engine::Screen>())->setSize(c.width, c.height);
        engine::GameObject* o = w.createObject("Fps Camera");
        o->transform().setPosition({1, 2, 3});
        o->transform().setEulerAngles(c.euler);
        Camera* cam = o->addComponent<Camera>();
        engine::Vec2 size = engine::Screen::sizeOf(w);
        // Half the size is the centre pixel, for example (540, 1170) on a 1080x2340 screen.
        engine::Ray ray = cam->screenPointToRay(size * 0.5f);
        std::string what = "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y);
        expectNear(ray.direction, o->transform().forward(), 1e-5f, what);
        // The ray starts 0.3 in front of the camera, the near distance when none is set. With no
        // rotation that is (1, 2, 3.3).
        expectNear(ray.origin, Vec3{1, 2, 3} + o->transform().forward() * 0.3f, 1e-5f, what);
    }
}

TEST_F(CameraTest, ScreenEdgesSpanTheFieldOfView) {
    Camera* cam = cameraAt({0, 0, 0}, {0, 0, 0});
    cam->setFieldOfView(60);
    // Top edge centre: 30 degrees up; with positive pitch looking down, up is -x rotation.
    engine::Ray top = cam->screenPointToRay(engine::Vec2{640, 720});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * engine::kRadToDeg, 30.0f, 1e-3f);
    // Right edge centre: the half-width angle follows from the 16:9 aspect.
    engine::Ray right = cam->screenPointToRay(engine::Vec2{1280, 360});
    // The vertical half angle is 30 degrees. Its tangent, 0.577, times 16:9 gives 1.026, so the
    // horizontal half angle is about 0.798 radians or 45.7 degrees. The comparison below is in
    // radians.
    float expected = std::atan(std::tan(30.0f * engine::kDegToRad) * 1280.0f / 720.0f);
    EXPECT_NEAR(std::atan2(right.direction.x, right.direction.z), expected, 1e-5f);
    EXPECT_NEAR(right.direction.length(), 1.0f, 1e-6f);
    // Bottom left is the pixel origin: down and to the left.
    engine::Ray corner = cam->screenPointToRay(engine::Vec2{0, 0});
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);
}

TEST_F(CameraTest, WorldToScreenAndBackMeetOnTheSamePixel) {
    // The camera is moved, pitched and turned, so a missing translation or a swapped axis shows up
    // instead of cancelling out.
    Camera* cam = cameraAt({2, 1, -5}, {10, 25, 0});
    cam->setFieldOfView(25);  // the aiming view
    const engine::Vec3 points[] = {{2, 1, 5}, {0, 0, 0}, {3.5f, 2.5f, 8}, {-1, 0.5f, 10}};
    for (Vec3 p : points) {
        Vec3 s = cam->worldToScreenPoint(p);
        ASSERT_GT(s.z, 0) << "point is in front";
        // The z of the screen point carries the depth, and screenToWorldPoint needs it to pick one
        // point on the pixel's ray.
        expectNear(cam->screenToWorldPoint(s), p, 1e-3f, "screenToWorldPoint");
        engine::Ray ray = cam->screenPointToRay(s);
        // The direction has length 1, so the dot product is the distance from the ray's origin,
        // which lies on the near plane and not at the camera.
        float along = engine::dot(p - ray.origin, ray.direction);
        expectNear(ray.point(along), p, 1e-3f, "the pixel's ray passes through the point");
    }
    // A point straight ahead lands on the centre at its distance.
    Vec3 ahead = cam->transform().position() + cam->transform().forward() * 7.0f;
    // The depth is measured from the camera's position, so 7 comes back whole, without the near
    // distance taken off.
    expectNear(cam->worldToScreenPoint(ahead), {640, 360, 7}, 1e-2f, "ahead");
    // Behind the camera the depth says so.
    Vec3 behind = cam->transform().position() - cam->transform().forward() * 3.0f;
    EXPECT_LT(cam->worldToScreenPoint(behind).z, 0);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera* first = cameraAt({}, {}, "Overview");
    Camera* second = cameraAt({}, {}, "Fps Camera");
    EXPECT_EQ(Camera::main(world), first) << "no tag: the first in search order";
    // The tag goes on the camera made second, so the tag and the search order point to different
    // cameras.
    second->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(world), first) << "a disabled tagged camera does not count";
    // The second camera is still disabled, so an inactive object on the first leaves none to
    // choose.
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

TEST_F(CameraTest, FieldOfViewAndClipPlanesFromDataWithinTheirLimits) {
    std::string err;
    auto v = engine::parseJson(R"({"objects": [{"name": "Fps Camera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 25, "nearClipPlane": 0.05}}]}]})",
                               &err);
    ASSERT_TRUE(v) << err;
    // The parsed scene is stored under the path that loadSceneFile is given next, so the test
    // writes no file.
    world.assets().remember("scenes/cam.json", std::make_shared<const engine::Value>(*v));
    ASSERT_EQ(world.loadSceneFile("scenes/cam.json", "cam"), "");
    Camera* cam = world.findNamed("Fps Camera")->getComponent<Camera>();
    EXPECT_EQ(cam->fieldOfView(), 25.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.05f);
    // The data doesn't mention the far plane, so it keeps its default.
    EXPECT_EQ(cam->farClipPlane(), 1000.0f);

    Camera fresh;
    EXPECT_EQ(fresh.fieldOfView(), 60.0f);
    cam->setFieldOfView(500);
    EXPECT_EQ(cam->fieldOfView(), 179.0f);
    cam->setFieldOfView(-3);
    EXPECT_GT(cam->fieldOfView(), 0.0f);
    // Comparisons with NaN are false, so the check below would fail if the NaN were stored.
    cam->setFieldOfView(NAN);
    EXPECT_GT(cam->fieldOfView(), 0.0f) << "a NaN is refused, the old view stays";
    // 0.001 lies in front of the near plane at 0.05, so the far plane must not take it as given.
    cam->setFarClipPlane(0.001f);
    EXPECT_GT(cam->farClipPlane(), cam->nearClipPlane());
}

}  // namespace
