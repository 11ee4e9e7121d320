// Trigger volumes: one Enter and one Exit per visit, from characters and bodies, nothing
// from the static world, nothing stale after a removal or a disable.
#include <optional>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::test {
namespace {

class PhysicsTrigger : public PhysicsTest {
protected:
    ColliderId zone(Vec3 center, Vec3 halfExtents, uint64_t userData = 0) {
        ColliderDef d = ColliderDef::box(halfExtents);
        d.isTrigger = true;
        d.userData = userData;
        return world.addCollider(d, center);
    }
    CharacterId player(Vec3 feet) {
        CharacterDef d;
        d.center = {0, 1, 0};
        d.userData = 42;
        return world.addCharacter(d, feet);
    }
    // One fixed step, keeping every event it reported.
    void tick() {
        world.step(kStep);
        for (const TriggerEvent& e : world.takeTriggerEvents())
            log_.push_back(e);
    }
    int count(TriggerEventType type) const {
        int n = 0;
        for (const TriggerEvent& e : log_)
            n += e.type == type;
        return n;
    }
    std::vector<TriggerEvent> log_;
};

TEST_F(PhysicsTrigger, CharacterWalkingThroughEntersAndLeavesOnce) {
    groundPlane();
    ColliderId start = zone({0, 1, 5}, {2, 1, 1}, 7);
    CharacterId ch = player({0, 0.1f, 0});
    int enteredAt = -1, leftAt = -1;
    for (int i = 0; i < 300; ++i) {
        world.moveCharacter(ch, Vec3{0, -0.5f, 2} * kStep);
        size_t before = log_.size();
        tick();
        for (size_t k = before; k < log_.size(); ++k)
            (log_[k].type == TriggerEventType::Enter ? enteredAt : leftAt) = i;
    }
    ASSERT_EQ(log_.size(), 2u);
    const TriggerEvent& in = log_[0];
    EXPECT_EQ(in.type, TriggerEventType::Enter);
    EXPECT_EQ(in.trigger, start);
    EXPECT_EQ(in.triggerUserData, 7u);
    EXPECT_EQ(in.otherCharacter, ch);
    EXPECT_TRUE(in.otherCollider.isNull());
    EXPECT_EQ(in.otherUserData, 42u);
    EXPECT_EQ(log_[1].type, TriggerEventType::Exit);
    EXPECT_EQ(log_[1].otherCharacter, ch);
    // The capsule (radius 0.5) meets the zone (z from 4 to 6) at z = 3.5 and leaves it at
    // z = 6.5; it walks 0.04 m per step.
    EXPECT_NEAR(static_cast<float>(enteredAt), 3.5f / 0.04f, 2.0f);
    EXPECT_NEAR(static_cast<float>(leftAt), 6.5f / 0.04f, 2.0f);
}

TEST_F(PhysicsTrigger, BodyFallingThroughEntersAndLeavesOnceAndTheFloorNever) {
    groundPlane();
    ColliderId mid = zone({0, 5, 0}, {2, 1, 2});
    ColliderId onFloor = zone({0, 0, 0}, {3, 0.5f, 3});  // also overlaps the static ground
    BodyId body = world.addBody({}, {0, 10, 0});
    ColliderId box =
        world.addCollider(ColliderDef::box({0.25f, 0.25f, 0.25f}), {}, {}, Vec3::one(), body);
    for (int i = 0; i < 200; ++i)
        tick();
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0].type, TriggerEventType::Enter);
    EXPECT_EQ(log_[0].trigger, mid);
    EXPECT_EQ(log_[0].otherCollider, box);
    EXPECT_EQ(log_[1].type, TriggerEventType::Exit);
    EXPECT_EQ(log_[1].trigger, mid);
    // It stays in the floor zone, at rest and asleep; no Exit comes while it sleeps.
    EXPECT_EQ(log_[2].type, TriggerEventType::Enter);
    EXPECT_EQ(log_[2].trigger, onFloor);
    EXPECT_TRUE(world.isSleeping(body));
    EXPECT_NEAR(world.bodyPosition(body).y, 0.25f, 0.01f);
}

// A body asleep in a volume stays counted in it step after step without being woken; what
// changes either side still counts: the volume moved off it or back, one of the body's
// colliders switched off, the body carried out.
TEST_F(PhysicsTrigger, ABodyAsleepInAVolumeLeavesItWhenEitherSideChanges) {
    groundPlane();
    ColliderId zoneId = zone({0, 0.5f, 0}, {1, 0.5f, 1});
    BodyId body = world.addBody({}, {0, 0.25f, 0});
    ColliderId left = world.addCollider(ColliderDef::box({0.2f, 0.2f, 0.2f}), {-0.3f, 0, 0}, {},
                                        Vec3::one(), body);
    ColliderId right = world.addCollider(ColliderDef::box({0.2f, 0.2f, 0.2f}), {0.3f, 0, 0}, {},
                                         Vec3::one(), body);
    for (int i = 0; i < 150; ++i)
        tick();
    ASSERT_TRUE(world.isSleeping(body));
    EXPECT_EQ(count(TriggerEventType::Enter), 2);
    log_.clear();
    for (int i = 0; i < 50; ++i)
        tick();
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(world.isSleeping(body)) << "counting it in the volume does not wake it";

    auto events = [&] {
        std::vector<std::string> out;
        for (const TriggerEvent& e : log_)
            out.push_back(std::string(e.type == TriggerEventType::Enter ? "enter " : "exit ") +
                          (e.otherCollider == left ? "left" : "right"));
        log_.clear();
        return out;
    };
    world.setColliderPose(zoneId, {5, 0.5f, 0}, {});
    tick();
    EXPECT_EQ(events(), (std::vector<std::string>{"exit left", "exit right"}));
    world.setColliderPose(zoneId, {0, 0.5f, 0}, {});
    tick();
    EXPECT_EQ(events(), (std::vector<std::string>{"enter left", "enter right"}));
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_TRUE(events().empty());
    // Switched off, the pair ends without a report; back on, it is in the volume again.
    world.setColliderEnabled(right, false);
    world.setColliderEnabled(right, true);
    tick();
    EXPECT_EQ(events(), (std::vector<std::string>{"enter right"}));
    for (int i = 0; i < 100; ++i)
        tick();
    // Carried so that only its left box is still in the volume (x from 0.5 to 0.9 of -1..1;
    // the right box, from 1.1 to 1.5, is out).
    world.setBodyPose(body, {1.0f, 0.25f, 0}, {});
    for (int i = 0; i < 150; ++i)
        tick();
    EXPECT_EQ(events(), (std::vector<std::string>{"exit right"}));
    EXPECT_TRUE(world.isSleeping(body));
}

TEST_F(PhysicsTrigger, EachColliderOfABodyCountsAndTheBodysOwnTriggerDoesNot) {
    BodyDef bd;
    bd.useGravity = false;
    BodyId body = world.addBody(bd, {0, 0, -5});
    ColliderId a = world.addCollider(ColliderDef::sphere(0.5f), {0, 0, 0}, {}, Vec3::one(), body);
    ColliderId b = world.addCollider(ColliderDef::sphere(0.5f), {0, 0, 1}, {}, Vec3::one(), body);
    ColliderDef carried = ColliderDef::sphere(2);
    carried.isTrigger = true;
    ColliderId aura = world.addCollider(carried, {}, {}, Vec3::one(), body);
    ColliderId gate = zone({0, 0, 0}, {2, 2, 0.1f});
    world.setBodyVelocity(body, {0, 0, 5});
    for (int i = 0; i < 100; ++i)
        tick();
    // The gate sees both spheres come and go, and the body's aura pass it; the aura never
    // reports the body's own spheres.
    for (const TriggerEvent& e : log_)
        EXPECT_FALSE(e.trigger == aura && (e.otherCollider == a || e.otherCollider == b));
    auto seen = [&](TriggerEventType type, ColliderId trigger, ColliderId other) {
        int n = 0;
        for (const TriggerEvent& e : log_)
            n += e.type == type && e.trigger == trigger && e.otherCollider == other;
        return n;
    };
    for (ColliderId part : {a, b}) {
        EXPECT_EQ(seen(TriggerEventType::Enter, gate, part), 1);
        EXPECT_EQ(seen(TriggerEventType::Exit, gate, part), 1);
    }
    // Two triggers: the one with the lower handle index is the trigger of the pair.
    ColliderId first = aura.index < gate.index ? aura : gate;
    ColliderId second = aura.index < gate.index ? gate : aura;
    EXPECT_EQ(seen(TriggerEventType::Enter, first, second), 1);
    EXPECT_EQ(seen(TriggerEventType::Exit, first, second), 1);
    EXPECT_EQ(log_.size(), 6u);
}

// A volume counts what its shape touches, not what its bounds reach: a turned box's bounds
// stick out past its corners, a sphere's past its round side. Deep inside (the start area
// round a player, an aim sphere round a target) counts as well as barely in.
TEST_F(PhysicsTrigger, AVolumeCountsWhatItsShapeTouchesNotWhatItsBoundsReach) {
    struct Case {
        const char* what;
        ColliderDef volume;
        Quat volumeTurn;
        ColliderDef part;  // a collider of a body at rest
        Vec3 offset;       // of the body from the volume
        bool touches;
    };
    const Quat diagonal = Quat::euler(0, 45, 0);
    const ColliderDef box1 = ColliderDef::box({1, 1, 1});
    const ColliderDef crate = ColliderDef::box({0.25f, 0.25f, 0.25f});
    const Case cases[] = {
        // The turned box's face is 1 m out along the diagonal; the crate reaches 0.35 m along it.
        {"crate off a turned box's face, in its bounds",
         box1,
         diagonal,
         crate,
         {1.2f, 0, 1.2f},
         false},
        {"crate through a turned box's face", box1, diagonal, crate, {0.8f, 0, 0.8f}, true},
        {"crate 1 cm from a box's face", box1, {}, crate, {1.26f, 0, 0}, false},
        {"crate 1 cm into a box's face", box1, {}, crate, {1.24f, 0, 0}, true},
        {"crate deep in a box", box1, {}, crate, {0.1f, 0, 0}, true},
        {"crate at the centre of a sphere", ColliderDef::sphere(1), {}, crate, {}, true},
        {"crate corner inside a sphere", ColliderDef::sphere(1), {}, crate, {0.9f, 0.9f, 0}, true},
        {"crate corner outside a sphere, in its bounds",
         ColliderDef::sphere(1),
         {},
         crate,
         {1.0f, 1.0f, 0},
         false},
        {"ball off a turned box's face",
         box1,
         diagonal,
         ColliderDef::sphere(0.3f),
         {1.2f, 0, 1.2f},
         false},
        {"ball through a turned box's face",
         box1,
         diagonal,
         ColliderDef::sphere(0.3f),
         {0.9f, 0, 0.9f},
         true},
        {"crate beside a capsule", ColliderDef::capsule(0.5f, 2), {}, crate, {0.8f, 0, 0}, false},
        {"crate against a capsule", ColliderDef::capsule(0.5f, 2), {}, crate, {0.6f, 0, 0}, true},
    };
    BodyDef still;
    still.useGravity = false;
    std::vector<std::pair<ColliderId, const Case*>> volumes;
    float x = 0;
    for (const Case& c : cases) {
        ColliderDef v = c.volume;
        v.isTrigger = true;
        volumes.push_back({world.addCollider(v, {x, 0, 0}, c.volumeTurn), &c});
        BodyId body = world.addBody(still, Vec3{x, 0, 0} + c.offset);
        world.addCollider(c.part, {}, {}, Vec3::one(), body);
        x += 20;
    }
    tick();
    for (const auto& [volume, c] : volumes) {
        int entered = 0;
        for (const TriggerEvent& e : log_)
            entered += e.type == TriggerEventType::Enter && e.trigger == volume;
        EXPECT_EQ(entered, c->touches ? 1 : 0) << c->what;
    }
}

TEST_F(PhysicsTrigger, TeleportIntoAVolumeIsReportedAtTheNextStep) {
    zone({10, 1, 0}, {1, 1, 1});
    CharacterId ch = player({0, 0, 0});
    tick();
    world.setCharacterPosition(ch, {10, 0.5f, 0});
    EXPECT_TRUE(world.takeTriggerEvents().empty());
    tick();
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].type, TriggerEventType::Enter);
    world.setCharacterPosition(ch, {0, 0, 0});
    tick();
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1].type, TriggerEventType::Exit);
}

TEST_F(PhysicsTrigger, RemovingOrDisablingEitherSideEndsThePairWithoutEvents) {
    enum class Change {
        RemoveTrigger,
        DisableTrigger,
        MakeSolid,
        RemoveOther,
        DisableOther,
        RemoveBody
    };
    struct Case {
        const char* name;
        bool otherIsBody;  // else a character
        Change change;
    };
    const Case cases[] = {
        {"trigger removed", false, Change::RemoveTrigger},
        {"trigger disabled", false, Change::DisableTrigger},
        {"trigger made solid", false, Change::MakeSolid},
        {"character removed", false, Change::RemoveOther},
        {"trigger removed, body inside", true, Change::RemoveTrigger},
        {"body's collider removed", true, Change::RemoveOther},
        {"body's collider disabled", true, Change::DisableOther},
        {"body removed", true, Change::RemoveBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w(log);
        ColliderDef d = ColliderDef::box({1, 1, 1});
        d.isTrigger = true;
        ColliderId trig = w.addCollider(d, {0, 1, 0});
        CharacterId ch;
        BodyId body;
        ColliderId part;
        if (c.otherIsBody) {
            BodyDef bd;
            bd.useGravity = false;
            body = w.addBody(bd, {0, 1, 0});
            part = w.addCollider(ColliderDef::sphere(0.3f), {}, {}, Vec3::one(), body);
        } else {
            CharacterDef cd;
            cd.center = {0, 1, 0};
            ch = w.addCharacter(cd, {0, 0.5f, 0});
        }
        auto place = [&](Vec3 p) {
            if (c.otherIsBody)
                w.setBodyPose(body, p + Vec3{0, 0.5f, 0}, {});
            else
                w.setCharacterPosition(ch, p);
        };
        w.step(kStep);
        ASSERT_EQ(w.takeTriggerEvents().size(), 1u);  // the Enter
        // Steps report an Exit and a new Enter that are not yet taken when the change comes.
        place({5, 0, 0});
        w.step(kStep);
        place({0, 0.5f, 0});
        w.step(kStep);
        switch (c.change) {
            case Change::RemoveTrigger:
                w.removeCollider(trig);
                break;
            case Change::DisableTrigger:
                w.setColliderEnabled(trig, false);
                break;
            case Change::MakeSolid:
                d.isTrigger = false;
                w.setColliderDef(trig, d);
                break;
            case Change::RemoveOther:
                if (c.otherIsBody)
                    w.removeCollider(part);
                else
                    w.removeCharacter(ch);
                break;
            case Change::DisableOther:
                w.setColliderEnabled(part, false);
                break;
            case Change::RemoveBody:
                w.removeBody(body);
                break;
        }
        EXPECT_TRUE(w.takeTriggerEvents().empty());
        for (int i = 0; i < 10; ++i)
            w.step(kStep);
        EXPECT_TRUE(w.takeTriggerEvents().empty());
        if (c.change == Change::DisableTrigger || c.change == Change::DisableOther) {
            // Enabled again while still overlapping: a fresh Enter.
            w.setColliderEnabled(c.change == Change::DisableTrigger ? trig : part, true);
            w.step(kStep);
            std::vector<TriggerEvent> events = w.takeTriggerEvents();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].type, TriggerEventType::Enter);
        }
    }
}

TEST_F(PhysicsTrigger, RemovedBodyLeavesItsColliderStaticAndOutOfTriggers) {
    ColliderId gate = zone({0, 0, 0}, {2, 2, 2});
    BodyDef bd;
    bd.useGravity = false;
    BodyId body = world.addBody(bd, {0, 0, 0});
    ColliderId part =
        world.addCollider(ColliderDef::box({0.5f, 0.5f, 0.5f}), {0, 1, 0}, {}, Vec3::one(), body);
    tick();
    ASSERT_EQ(log_.size(), 1u);
    world.removeBody(body);
    EXPECT_TRUE(world.isLive(part));
    EXPECT_TRUE(world.colliderBody(part).isNull());
    EXPECT_NEAR(world.colliderWorldCenter(part).y, 1.0f, 1e-5f);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(log_.size(), 1u);  // a static collider is never reported
    std::optional<RayHit> hit =
        world.raycast({0, 1, -5}, {0, 0, 1}, 100, kAllLayers, TriggerInteraction::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, part);
    EXPECT_TRUE(hit->body.isNull());
    (void)gate;
}

TEST_F(PhysicsTrigger, SameRunGivesTheSameEventsInTheSameOrder) {
    auto run = [&]() {
        PhysicsWorld w(log);
        w.addCollider(ColliderDef::box({20, 0.5f, 20}), {0, -0.5f, 0});
        std::vector<ColliderId> zones;
        for (int i = 0; i < 4; ++i) {
            ColliderDef d = ColliderDef::box({1, 3, 1});
            d.isTrigger = true;
            zones.push_back(w.addCollider(d, {static_cast<float>(i) * 1.5f - 2, 3, 0}));
        }
        for (int i = 0; i < 6; ++i) {
            BodyId b = w.addBody({}, {static_cast<float>(i) * 0.7f - 2, 6.0f + i, 0.1f * i});
            w.addCollider(ColliderDef::sphere(0.3f), {}, {}, Vec3::one(), b);
        }
        std::vector<std::pair<int, TriggerEvent>> events;
        for (int s = 0; s < 150; ++s) {
            w.step(kStep);
            for (const TriggerEvent& e : w.takeTriggerEvents())
                events.push_back({s, e});
        }
        return events;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first);
        EXPECT_EQ(a[i].second.type, b[i].second.type);
        EXPECT_EQ(a[i].second.trigger, b[i].second.trigger);
        EXPECT_EQ(a[i].second.otherCollider, b[i].second.otherCollider);
    }
    // Within a step the Exits come first, then Enters, each sorted by trigger.
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i].first != a[i - 1].first) continue;
        const TriggerEvent& p = a[i - 1].second;
        const TriggerEvent& q = a[i].second;
        EXPECT_FALSE(p.type == TriggerEventType::Enter && q.type == TriggerEventType::Exit);
        if (p.type == q.type) {
            EXPECT_LE(p.trigger.index, q.trigger.index);
        }
    }
}

}  // namespace
}  // namespace engine::test
