// Ray casts and sphere checks: layer masks, triggers, closest hits, bodies and bad input.
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::test {
namespace {

// Checks what ray casts and sphere checks report by placing colliders, bodies and characters at
// known spots and comparing the answers with distances worked out from their sizes. Googletest
// builds a fresh world and log for each test, so slots, layers and settings never carry over from
// one test to the next. No simulation time passes: the only step asked for is one of zero seconds,
// which must be refused. Queries therefore have to see additions, moves and removals at once.
// Reading the warnings also empties the log, so each check sees only what was logged since the
// previous read.
class PhysicsQueries : public PhysicsTest {};

// Along +z: a trigger on layer 3 at z=5, then a solid box on layer 1 at z=10, then a solid
// sphere on layer 2 at z=15.
struct Lane {
    // Handles in the order the ray meets them, which is also the order of the expect codes 1 to 3
    // in the mask test.
    ColliderId trigger, box, sphere;
};

// Puts each collider on its own layer, so a mask can pick out any one of them. Seen from the
// origin along +z the near surfaces are at 5 - 0.5 = 4.5, 10 - 0.5 = 9.5 and 15 - 1 = 14. No body
// is passed, so hits on these must report a null body.
Lane buildLane(PhysicsWorld& w) {
    Lane l;
    ColliderDef t = ColliderDef::box({1, 1, 0.5f});
    t.isTrigger = true;
    t.layer = 3;
    t.userData = 300;
    l.trigger = w.addCollider(t, {0, 0, 5});
    ColliderDef b = ColliderDef::box({1, 1, 0.5f});
    b.layer = 1;
    b.userData = 100;
    l.box = w.addCollider(b, {0, 0, 10});
    ColliderDef s = ColliderDef::sphere(1);
    s.layer = 2;
    s.userData = 200;
    l.sphere = w.addCollider(s, {0, 0, 15});
    return l;
}

TEST_F(PhysicsQueries, RayPicksTheClosestColliderThatPassesMaskAndTriggerMode) {
    Lane lane = buildLane(world);
    struct Case {
        const char* name;
        uint32_t mask;
        TriggerInteraction triggers;
        bool globalHitsTriggers;
        // Also used as the index into want below, so the numbering must match the order there.
        int expect;  // 0 none, 1 trigger, 2 box, 3 sphere
        float distance;
    };
    // The trigger is nearest, so wherever mask and mode let it through it must win; a farther
    // expected hit shows that something nearer was filtered out, not that the ray stopped at it.
    const Case cases[] = {
        {"all layers, default sees the trigger", kAllLayers, TriggerInteraction::UseGlobal, true, 1,
         4.5f},
        {"all layers, triggers ignored", kAllLayers, TriggerInteraction::Ignore, true, 2, 9.5f},
        {"global setting off", kAllLayers, TriggerInteraction::UseGlobal, false, 2, 9.5f},
        {"collide overrides the global setting", kAllLayers, TriggerInteraction::Collide, false, 1,
         4.5f},
        {"mask skips the trigger's layer", layerBit(1) | layerBit(2), TriggerInteraction::Collide,
         true, 2, 9.5f},
        {"mask skips the box's layer", layerBit(2) | layerBit(3), TriggerInteraction::Ignore, true,
         3, 14.0f},
        {"mask with only the trigger, triggers ignored", layerBit(3), TriggerInteraction::Ignore,
         true, 0, 0},
        {"mask with no collider's layer", layerBit(7), TriggerInteraction::Collide, true, 0, 0},
        {"empty mask", 0, TriggerInteraction::Collide, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting stays on the world between cases, so every case sets it, even those whose
        // Collide or Ignore overrides it.
        world.setQueriesHitTriggers(c.globalHitsTriggers);
        // The direction has length 2 on purpose: distances must come back in metres, not in
        // multiples of the direction. A hit at 4.5 m would read 2.25 if the length leaked into the
        // result.
        std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 2}, 100.0f, c.mask, c.triggers);
        if (c.expect == 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        // The null handle at index 0 only fills the place of "none", so expect can index the array
        // directly.
        ColliderId want[] = {{}, lane.trigger, lane.box, lane.sphere};
        EXPECT_EQ(hit->collider, want[c.expect]);
        EXPECT_EQ(hit->colliderIsTrigger, c.expect == 1);
        // Turns the code into the lane's user data: 2 gives 2 * 100 - 100 = 100 for the box, 3
        // gives 200 for the sphere, and the trigger has its own 300.
        EXPECT_EQ(hit->userData, static_cast<uint64_t>(c.expect == 1 ? 300 : c.expect * 100 - 100));
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z, so the z of the struck point equals the
        // distance.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        // The normal points back toward the ray's start, out of the struck face.
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
        EXPECT_TRUE(hit->body.isNull());
        EXPECT_TRUE(hit->character.isNull());
    }
    // A mask that matches nothing, even an empty one, is a valid query that finds nothing, so it
    // must not warn.
    EXPECT_EQ(warnings(), "");
}

TEST_F(PhysicsQueries, RayReportsExactlyTheClosestOfOverlappingColliders) {
    // Boxes whose near faces are 1 mm apart, added far to near, and a round shape in front
    // only at an angle: the closest face must win however Bullet orders them.
    std::vector<ColliderId> ids;
    for (int i = 0; i < 5; ++i) {
        // Near faces run from 10.0 for i = 0 down to 9.996 for i = 4. The box is 1 deep each way
        // from its centre, hence the centre at nearFace + 1.
        float nearFace = 10.0f - 0.001f * static_cast<float>(i);
        ids.push_back(world.addCollider(ColliderDef::box({2, 2, 1}), {0, 0, nearFace + 1}));
    }
    // The centre is 0.45 off the ray and the radius 0.5, so the ray passes just inside the rim and
    // strikes at about z = 8.782, well before the nearest box face at 9.996.
    ColliderId ball = world.addCollider(ColliderDef::sphere(0.5f), {0, 0.45f, 9.0f});
    std::optional<RayHit> straight = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(straight.has_value());
    EXPECT_EQ(straight->collider, ball);
    // x^2 + (0 - 0.45)^2 = 0.5^2 at x = 0: the sphere's surface at z = 9 - sqrt(0.0475).
    EXPECT_NEAR(straight->distance, 9.0f - 0.21794f, 2e-4f);

    world.removeCollider(ball);
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ids.back());
    // The tolerance is a fifth of the 1 mm spacing, so the next face, at 9.997, would fail the
    // check.
    EXPECT_NEAR(hit->distance, 9.996f, 2e-4f);
}

TEST_F(PhysicsQueries, RayOnABodyReportsTheStruckColliderAndItsBody) {
    BodyDef bd;
    bd.useGravity = false;
    BodyId body = world.addBody(bd, {0, 0, 10});
    ColliderDef low = ColliderDef::box({0.5f, 0.5f, 0.5f});
    low.userData = 1;
    ColliderDef high = ColliderDef::sphere(0.5f);
    high.userData = 2;
    high.layer = 4;
    // With a body given, the position is relative to it: {0, 0, 0} lands at z = 10 and the sphere
    // below at y = 2, z = 10. Both near surfaces are then at 9.5.
    ColliderId lowId = world.addCollider(low, {0, 0, 0}, {}, Vec3::one(), body);
    ColliderId highId = world.addCollider(high, {0, 2, 0}, {}, Vec3::one(), body);

    std::optional<RayHit> a = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->collider, lowId);
    EXPECT_EQ(a->body, body);
    EXPECT_EQ(a->userData, 1u);
    EXPECT_NEAR(a->distance, 9.5f, 1e-3f);

    std::optional<RayHit> b = world.raycast({0, 2, 0}, {0, 0, 1});
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->collider, highId);
    EXPECT_EQ(b->body, body);
    EXPECT_NEAR(b->distance, 9.5f, 1e-3f);

    // The mask filters the colliders of one body one by one.
    EXPECT_FALSE(world.raycast({0, 2, 0}, {0, 0, 1}, 100, layerBit(0)).has_value());
    // The box keeps the default layer 0 while the sphere is on layer 4, so the same mask that
    // hides one part of the body still finds the other.
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, layerBit(0)).has_value());
    // A disabled collider is gone from rays; the rest of the body stays.
    world.setColliderEnabled(lowId, false);
    // The sphere spans y from 1.5 to 2.5, so with the box off nothing is left on the ray at y = 0.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}).has_value());
    EXPECT_TRUE(world.raycast({0, 2, 0}, {0, 0, 1}).has_value());
}

TEST_F(PhysicsQueries, RayFollowsMovedAndRelayeredColliders) {
    ColliderId box = world.addCollider(ColliderDef::box({1, 1, 1}), {0, 0, 10});
    // The ray below must find the new pose without a step in between: the near face is at 20 - 1 =
    // 19, where the old pose would give 9.
    world.setColliderPose(box, {0, 0, 20}, {});
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 19.0f, 1e-3f);
    // Scaled by two: the near face comes 1 m closer.
    world.setColliderPose(box, {0, 0, 20}, {}, {2, 2, 2});
    hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 18.0f, 1e-3f);
    world.setColliderLayer(box, 9);
    // The old layer must stop matching as soon as the new one starts, so both masks are tried.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, layerBit(0)).has_value());
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, layerBit(9)).has_value());
}

TEST_F(PhysicsQueries, RayMissesWhatItStartsInsideAndWhatIsOutOfReach) {
    world.addCollider(ColliderDef::box({1, 1, 1}), {0, 0, 0});
    world.addCollider(ColliderDef::capsule(0.5f, 2), {0, 0, 10});
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());  // not the box around the origin, the capsule beyond
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    // The capsule's side is at 10 - 0.5 = 9.5, so a reach of 9.4 ends 0.1 m short of it.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 9.4f).has_value());
    // Only the box around the origin lies this way, and leaving it through its far face does not
    // count as a hit.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100).has_value());
}

TEST_F(PhysicsQueries, RaySeesCharacters) {
    CharacterDef cd;
    cd.userData = 77;
    CharacterId ch = world.addCharacter(cd, {0, 0, 10});
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->character, ch);
    // A character hit fills the character handle and leaves the collider null, which is how a
    // caller tells the two kinds apart.
    EXPECT_TRUE(hit->collider.isNull());
    EXPECT_EQ(hit->userData, 77u);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    // A ray from inside the capsule (the player's own eyes) does not strike it.
    EXPECT_FALSE(world.raycast({0, 0.5f, 10}, {0, 0, 1}).has_value());
}

// The three targets stand 10 m apart along x, so a small sphere can reach only one of them and
// each case tests a single rule.
TEST_F(PhysicsQueries, CheckSphereTouchesByLayerAndTriggerMode) {
    ColliderDef solid = ColliderDef::box({1, 1, 1});
    solid.layer = 1;
    world.addCollider(solid, {0, 0, 0});
    ColliderDef trig = ColliderDef::sphere(1);
    trig.isTrigger = true;
    trig.layer = 2;
    world.addCollider(trig, {10, 0, 0});
    BodyDef bd;
    bd.useGravity = false;
    BodyId body = world.addBody(bd, {20, 0, 0});
    ColliderDef part = ColliderDef::box({0.5f, 0.5f, 0.5f});
    part.layer = 3;
    world.addCollider(part, {}, {}, Vec3::one(), body);

    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        uint32_t mask;
        TriggerInteraction triggers;
        bool expect;
    };
    // The box face is at x = 1. A 0.5 sphere at 1.4 reaches 0.9 and overlaps; at 1.52 it reaches
    // 1.02 and misses by 2 cm. At (1.4, 1.4) the corner is sqrt(0.32) = 0.566 away, so it misses
    // although its bounds overlap the box. The body's box ends at y = 0.5, and a sphere centred at
    // 0.9 reaches down to 0.4.
    const Case cases[] = {
        {"overlapping the box",
         {1.4f, 0, 0},
         0.5f,
         kAllLayers,
         TriggerInteraction::UseGlobal,
         true},
        {"just short of the box face",
         {1.52f, 0, 0},
         0.5f,
         kAllLayers,
         TriggerInteraction::UseGlobal,
         false},
        {"near the box corner, outside it",
         {1.4f, 1.4f, 0},
         0.5f,
         kAllLayers,
         TriggerInteraction::UseGlobal,
         false},
        {"box masked out",
         {1.4f, 0, 0},
         0.5f,
         layerBit(2) | layerBit(3),
         TriggerInteraction::UseGlobal,
         false},
        {"inside the trigger, default",
         {10, 0, 0},
         0.1f,
         kAllLayers,
         TriggerInteraction::UseGlobal,
         true},
        {"inside the trigger, ignored",
         {10, 0, 0},
         0.1f,
         kAllLayers,
         TriggerInteraction::Ignore,
         false},
        {"touching a body's collider",
         {20, 0.9f, 0},
         0.5f,
         layerBit(3),
         TriggerInteraction::Ignore,
         true},
        {"body collider masked out",
         {20, 0.9f, 0},
         0.5f,
         layerBit(1),
         TriggerInteraction::Ignore,
         false},
        {"empty space", {5, 5, 5}, 1.0f, kAllLayers, TriggerInteraction::Collide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.checkSphere(c.center, c.radius, c.mask, c.triggers), c.expect);
    }
}

TEST_F(PhysicsQueries, BadInputIsRefusedWithAMessageNamingIt) {
    struct Case {
        const char* name;
        std::function<bool(PhysicsWorld&)> call;  // true when the call did nothing
        const char* message;
    };
    // All cases share the fixture's world and run in order, so a call that is refused must leave
    // nothing behind for the later ones.
    const Case cases[] = {
        {"zero direction",
         [](PhysicsWorld& w) {
             return !w.raycast({}, {0, 0, 0}).has_value();
         },
         "physics: raycast: direction must be finite and not zero"},
        {"negative distance",
         [](PhysicsWorld& w) {
             return !w.raycast({}, {0, 0, 1}, -1).has_value();
         },
         "physics: raycast: max distance must be zero or more"},
        {"NaN origin",
         [](PhysicsWorld& w) {
             return !w.raycast({NAN, 0, 0}, {0, 0, 1}).has_value();
         },
         "physics: raycast: origin must be finite"},
        {"sphere radius zero", [](PhysicsWorld& w) { return !w.checkSphere({}, 0); },
         "physics: checkSphere: needs a finite centre and a positive radius"},
        {"negative box",
         [](PhysicsWorld& w) {
             return w.addCollider(ColliderDef::box({1, -1, 1}), {}).isNull();
         },
         "physics: addCollider: box half extents must be positive, got (1, -1, 1)"},
        {"layer out of range",
         [](PhysicsWorld& w) {
             ColliderDef d;
             d.layer = 32;
             return w.addCollider(d, {}).isNull();
         },
         "physics: addCollider: layer must be 0..31, got 32"},
        {"zero rotation",
         [](PhysicsWorld& w) {
             return w.addCollider(ColliderDef{}, {}, Quat{0, 0, 0, 0}).isNull();
         },
         "physics: addCollider: rotation must be a finite, non-zero quaternion"},
        {"dead body",
         [](PhysicsWorld& w) {
             // The message quotes slot 0 and generation 1, which holds only because no earlier
             // case adds a body. Adding one in a case above would change the numbers expected
             // here.
             BodyId b = w.addBody({}, {});
             w.removeBody(b);
             return w.addCollider(ColliderDef{}, {}, {}, Vec3::one(), b).isNull();
         },
         "physics: addCollider: body 0 (generation 1) is not in the world"},
        {"zero mass",
         [](PhysicsWorld& w) {
             BodyDef d;
             d.mass = 0;
             return w.addBody(d, {}).isNull();
         },
         "physics: addBody: mass must be positive, got 0"},
        {"slope limit",
         [](PhysicsWorld& w) {
             CharacterDef d;
             d.slopeLimit = 120;
             return w.addCharacter(d, {}).isNull();
         },
         "physics: addCharacter: slope limit must be 0..90 degrees, got 120"},
        {"step longer than the character",
         [](PhysicsWorld& w) {
             CharacterDef d;
             // The default height is 2, as the message shows, so a step of 3 is taller than the
             // character.
             d.stepOffset = 3;
             return w.addCharacter(d, {}).isNull();
         },
         "physics: addCharacter: step offset must be between 0 and the height 2, got 3"},
        {"zero step",
         [](PhysicsWorld& w) {
             w.step(0);
             // The step's result is not examined, so this case rests on the message alone.
             return true;
         },
         "physics: step: the step must be a positive number of seconds, got 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.call(world));
        // Read once per case, which also clears the log so that a message cannot satisfy a later
        // case. The search is for a part of the text, since each warning ends in a newline.
        std::string text = warnings();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(PhysicsQueries, DeadHandlesDoNothingAndStayDeadWhenTheirSlotIsReused) {
    ColliderId first = world.addCollider(ColliderDef::box({1, 1, 1}), {0, 0, 10});
    world.removeCollider(first);
    ColliderId second = world.addCollider(ColliderDef::box({1, 1, 1}), {0, 0, 20});
    // The second box must land in the freed slot, or the calls below would prove nothing: the two
    // handles then share an index and must be told apart by something else.
    EXPECT_EQ(first.index, second.index);
    EXPECT_FALSE(world.isLive(first));
    EXPECT_TRUE(world.isLive(second));
    // Were handles matched by index alone, these three calls would move, switch off and remove the
    // second box. The ray further down shows that it is still there, with its face at 20 - 1 = 19.
    world.setColliderPose(first, {0, 0, 5}, {});
    world.setColliderEnabled(first, false);
    world.removeCollider(first);
    EXPECT_EQ(world.colliderDef(first).userData, 0u);
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, second);
    EXPECT_NEAR(hit->distance, 19.0f, 1e-3f);

    BodyId body;  // null
    world.addForce(body, {1, 0, 0});
    EXPECT_EQ(world.bodyVelocity(body), Vec3{});
    CharacterId ch;
    EXPECT_EQ(world.moveCharacter(ch, {1, 0, 0}), CollisionFlags::None);
    // Dead and null handles are ignored silently here, unlike adding a collider to a dead body,
    // which is refused with a warning.
    EXPECT_EQ(warnings(), "");
}

TEST_F(PhysicsQueries, LayersAreNamedByData) {
    world.setLayerName(8, "Target");
    world.setLayerName(9, "Player");
    EXPECT_EQ(world.layerByName("Target"), 8);
    EXPECT_EQ(world.layerByName("Player"), 9);
    // An unknown name gives -1, which cannot be mistaken for a layer because those run from 0 to
    // 31.
    EXPECT_EQ(world.layerByName("Nobody"), -1);
    EXPECT_EQ(world.layerByName(""), -1);
    EXPECT_EQ(world.layerName(8), "Target");
    // 40 is beyond the last layer, 31, and still gets an empty name as its answer.
    EXPECT_EQ(world.layerName(40), "");
}

}  // namespace
}  // namespace engine::test
