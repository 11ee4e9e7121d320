// Physics costs on a stage-sized range: a ray cast through the physics world, and through
// the game's query over scene components, against the same ray cast made straight on
// Bullet's world underneath; one whole physics step, bare and as the frame loop runs it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace {

using namespace engine;

constexpr float kStep = 1.0f / 50.0f;

// About what a stage holds: a floor of tiles, side walls, lane dividers, target stands
// and props (300 static boxes), 20 bodies (cans and crates), one player.
struct Stage {
    Log log;
    PhysicsWorld world{log};
    CharacterId player;
    std::vector<BodyId> bodies;
    std::vector<Vec3> rayOrigins, rayDirections;

    Stage() {
        log.setEcho(false);
        int statics = 0;
        for (int x = -5; x < 5; ++x)
            for (int z = 0; z < 10; ++z, ++statics)
                world.addCollider(ColliderDef::box({2.5f, 0.25f, 2.5f}),
                                  {x * 5.0f + 2.5f, -0.25f, z * 5.0f + 2.5f});
        for (int i = 0; i < 50; ++i, statics += 2) {
            world.addCollider(ColliderDef::box({0.25f, 2, 0.5f}), {-25, 2, i + 0.5f});
            world.addCollider(ColliderDef::box({0.25f, 2, 0.5f}), {25, 2, i + 0.5f});
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-22, 22), along(8, 48), tilt(-30, 30);
        for (; statics < 300; ++statics) {
            ColliderDef d = ColliderDef::box({0.3f, 0.6f, 0.05f});
            d.layer = statics % 3;
            world.addCollider(d, {across(random), 0.6f, along(random)},
                              Quat::angleAxis(tilt(random), Vec3::up()));
        }
        for (int i = 0; i < 20; ++i) {
            BodyId b = world.addBody({}, {across(random), 1.5f, along(random)});
            bodies.push_back(b);
            world.addCollider(
                i % 2 ? ColliderDef::sphere(0.15f) : ColliderDef::box({0.2f, 0.2f, 0.2f}), {}, {},
                Vec3::one(), b);
        }
        CharacterDef cd;
        cd.center = {0, 1, 0};
        player = world.addCharacter(cd, {0, 0.1f, 2});
        // Let the bodies settle, as they would before the player starts shooting.
        for (int i = 0; i < 100; ++i)
            world.step(kStep);

        std::uniform_real_distribution<float> aimX(-0.5f, 0.5f), aimY(-0.15f, 0.1f);
        for (int i = 0; i < 256; ++i) {
            rayOrigins.push_back({across(random) * 0.2f, 1.6f, 3});
            rayDirections.push_back(Vec3{aimX(random), aimY(random), 1}.normalized());
        }
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_RaycastPhysicsWorld(benchmark::State& state) {
    Stage& s = stage();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        size_t k = i++ & 255;
        std::optional<RayHit> hit = s.world.raycast(s.rayOrigins[k], s.rayDirections[k], 100.0f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastPhysicsWorld);

// The same rays on Bullet's own world, with Bullet's own closest-hit callback and the
// same ray test against round shapes, so the difference is what the physics world adds
// (its layer and trigger filter, and working out which collider was struck).
void BM_RaycastBulletDirect(benchmark::State& state) {
    Stage& s = stage();
    btCollisionWorld& bullet = s.world.implForBenchmarks().world;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        size_t k = i++ & 255;
        btVector3 from = physics::toBt(s.rayOrigins[k]);
        btVector3 to = physics::toBt(s.rayOrigins[k] + s.rayDirections[k] * 100.0f);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        // Bullet's default filter knows only its own groups; take in every object.
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        bullet.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastBulletDirect);

void BM_CheckSphere(benchmark::State& state) {
    Stage& s = stage();
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ & 255;
        Vec3 at = s.rayOrigins[k] + s.rayDirections[k] * 10.0f;
        benchmark::DoNotOptimize(s.world.checkSphere(at, 0.5f));
    }
}
BENCHMARK(BM_CheckSphere);

// One fixed step as the frame loop runs it: the player walks (in a slow circle, with
// gravity) and the world advances, trigger volumes included.
void BM_StageStep(benchmark::State& state) {
    Stage& s = stage();
    ColliderDef zone = ColliderDef::box({3, 1, 3});
    zone.isTrigger = true;
    ColliderId startArea = s.world.addCollider(zone, {0, 1, 3});
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame++) * kStep;
        Vec3 walk{std::sin(t * 0.5f) * 3, -1, std::cos(t * 0.5f) * 3};
        s.world.moveCharacter(s.player, walk * kStep);
        s.world.step(kStep);
        benchmark::DoNotOptimize(s.world.takeTriggerEvents());
    }
    s.world.removeCollider(startArea);
}
BENCHMARK(BM_StageStep);

// The same with every body awake and tumbling, the costly case (after a volley of shots).
void BM_StageStepBodiesAwake(benchmark::State& state) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame++) * kStep;
        if (frame % 25 == 0)
            for (BodyId b : s.bodies)
                s.world.addForce(b, {0, 6, 0}, ForceMode::VelocityChange);
        Vec3 walk{std::sin(t * 0.5f) * 3, -1, std::cos(t * 0.5f) * 3};
        s.world.moveCharacter(s.player, walk * kStep);
        s.world.step(kStep);
    }
    state.counters["bodies"] = static_cast<double>(s.bodies.size());
}
BENCHMARK(BM_StageStepBodiesAwake);

void BM_CharacterMove(benchmark::State& state) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame++) * kStep;
        Vec3 walk{std::sin(t * 0.5f) * 3, -1, std::cos(t * 0.5f) * 3};
        benchmark::DoNotOptimize(s.world.moveCharacter(s.player, walk * kStep));
    }
}
BENCHMARK(BM_CharacterMove);

// ---- The same stage built from scene components ------------------------------------------

// Walks its character in a slow circle with gravity, once per frame, as the player would.
class CircleWalker : public Component {
public:
    void update() override {
        float t = static_cast<float>(world().time());
        Vec3 walk{std::sin(t * 0.5f) * 3, -1, std::cos(t * 0.5f) * 3};
        getComponent<CharacterController>()->Move(walk * static_cast<float>(world().deltaTime()));
    }
};

struct ComponentStage {
    World world{settings()};
    std::vector<Vec3> rayOrigins, rayDirections;

    static WorldSettings settings() {
        engine::log().setEcho(false);
        WorldSettings s;
        s.fixedDeltaTime = kStep;
        return s;
    }
    GameObject* box(Vec3 position, Vec3 size, Quat rotation = {}, int layer = 0) {
        GameObject* o = world.createObject("Static");
        o->setLayer(layer);
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }

    ComponentStage() {
        physicsService(world);
        int statics = 0;
        for (int x = -5; x < 5; ++x)
            for (int z = 0; z < 10; ++z, ++statics)
                box({x * 5.0f + 2.5f, -0.25f, z * 5.0f + 2.5f}, {5, 0.5f, 5});
        for (int i = 0; i < 50; ++i, statics += 2) {
            box({-25, 2, i + 0.5f}, {0.5f, 4, 1});
            box({25, 2, i + 0.5f}, {0.5f, 4, 1});
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-22, 22), along(8, 48), tilt(-30, 30);
        for (; statics < 300; ++statics)
            box({across(random), 0.6f, along(random)}, {0.6f, 1.2f, 0.1f},
                Quat::angleAxis(tilt(random), Vec3::up()), statics % 3);
        for (int i = 0; i < 20; ++i) {
            GameObject* o = world.createObject("Can");
            o->transform().setPosition({across(random), 1.5f, along(random)});
            o->addComponent<Rigidbody>();
            if (i % 2)
                o->addComponent<SphereCollider>()->radius = 0.15f;
            else
                o->addComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        }
        GameObject* player = world.createObject("Player");
        player->transform().setPosition({0, 0.1f, 2});
        player->addComponent<CharacterController>()->center = {0, 1, 0};
        player->addComponent<CircleWalker>();
        for (int i = 0; i < 100; ++i)
            world.step(kStep);

        std::uniform_real_distribution<float> aimX(-0.5f, 0.5f), aimY(-0.15f, 0.1f);
        for (int i = 0; i < 256; ++i) {
            rayOrigins.push_back({across(random) * 0.2f, 1.6f, 3});
            rayDirections.push_back(Vec3{aimX(random), aimY(random), 1}.normalized());
        }
    }
};

ComponentStage& componentStage() {
    static ComponentStage s;
    return s;
}

// What the game's shooting code calls: the hit comes back as components and objects.
void BM_RaycastComponents(benchmark::State& state) {
    ComponentStage& s = componentStage();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        size_t k = i++ & 255;
        std::optional<RaycastHit> hit =
            Physics::raycast(s.world, s.rayOrigins[k], s.rayDirections[k], 100.0f, kAllLayers);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastComponents);

// The same rays straight on the Bullet world under the component stage.
void BM_RaycastComponentsBulletDirect(benchmark::State& state) {
    ComponentStage& s = componentStage();
    btCollisionWorld& bullet = physicsService(s.world).physicsWorld().implForBenchmarks().world;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        size_t k = i++ & 255;
        btVector3 from = physics::toBt(s.rayOrigins[k]);
        btVector3 to = physics::toBt(s.rayOrigins[k] + s.rayDirections[k] * 100.0f);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        bullet.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastComponentsBulletDirect);

// One frame of one physics step through World::step: the walker's move, the service's
// sync of 300 static colliders, 20 bodies and the character, the step, the write-back of
// the bodies' poses and the trigger reports.
void BM_ComponentStageFrame(benchmark::State& state) {
    ComponentStage& s = componentStage();
    for (auto _ : state)
        s.world.step(kStep);
    state.counters["colliders"] = 321;
}
BENCHMARK(BM_ComponentStageFrame);

}  // namespace

BENCHMARK_MAIN();
