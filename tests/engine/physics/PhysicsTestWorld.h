// A physics world for tests: a quiet log whose warnings the test can read, and helpers to
// lay out floors and walls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::test {

inline constexpr float kStep = 1.0f / 50.0f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { log.setEcho(false); }

    // A static box with its top face at height top.
    ColliderId floorBox(Vec3 centerXZ, Vec3 halfExtents, float top, int layer = 0) {
        ColliderDef d = ColliderDef::box(halfExtents);
        d.layer = layer;
        return world.addCollider(d, {centerXZ.x, top - halfExtents.y, centerXZ.z});
    }
    ColliderId groundPlane() { return floorBox({0, 0, 0}, {50, 0.5f, 50}, 0.0f); }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kStep);
    }

    // The warnings logged since the last call, one per line.
    std::string warnings() {
        std::string out;
        for (const LogLine& l : log.takeLines())
            if (l.level == LogLevel::Warning) out += l.text + "\n";
        return out;
    }

    Log log;
    PhysicsWorld world{log};
};

}  // namespace engine::test
