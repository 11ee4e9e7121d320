// A world on the physics tests' assets folder for the physics components: fixed frames of
// one physics step each, a quiet log whose warnings a test can read, and helpers to make
// colliders, bodies and characters in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"

namespace physicstest {

using namespace engine;

// One frame is one physics step, so a test counts steps by counting frames.
inline constexpr double kFrame = 0.02;

inline WorldSettings sceneSettings() {
    engine::log().setEcho(false);
    WorldSettings s;
    s.assetsFolder = std::string(RD_TEST_DATA_DIR) + "/engine/physics/data";
    s.fixedDeltaTime = kFrame;
    s.parseOffThread = false;
    return s;
}

// Notes every trigger report its object receives, as "enter Zone" / "exit Zone", with the
// path of the collider's object; also into copyTo, which outlives the object.
class TriggerJournal : public Component {
public:
    std::vector<std::string> seen;
    std::vector<std::string>* copyTo = nullptr;
    void onTriggerEnter(Collider& other) override { note("enter " + other.gameObject().path()); }
    void onTriggerExit(Collider& other) override { note("exit " + other.gameObject().path()); }

private:
    void note(std::string line) {
        if (copyTo) copyTo->push_back(line);
        seen.push_back(std::move(line));
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() { engine::log().takeLines(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }

    GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                    Transform* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(position);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    // A floor whose top is at y = 0.
    GameObject* floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    CharacterController* walker(Vec3 feet, const std::string& name = "Walker") {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(feet);
        auto* cc = o->addComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
        return cc;
    }

    std::optional<RaycastHit> ray(Vec3 from, Vec3 dir, uint32_t mask = kDefaultRaycastLayers,
                                  TriggerInteraction t = TriggerInteraction::UseGlobal) {
        return Physics::raycast(world, from, dir, 100.0f, mask, t);
    }
    std::string struck(Vec3 from, Vec3 dir, uint32_t mask = kDefaultRaycastLayers,
                       TriggerInteraction t = TriggerInteraction::UseGlobal) {
        auto h = ray(from, dir, mask, t);
        return h && h->object() ? h->object()->path() : "(nothing)";
    }

    // The warnings logged since the last call, one per line.
    std::string warnings() {
        std::string out;
        for (const LogLine& l : engine::log().takeLines())
            if (l.level == LogLevel::Warning) out += l.text + "\n";
        return out;
    }

    World world{sceneSettings()};
};

}  // namespace physicstest
