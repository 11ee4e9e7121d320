// Collider components: shapes from a scene file reaching the physics world, ray casts by
// layer mask and trigger handling, which object a ray reports, enabling and disabling,
// layers, wrong sizes, and the layer mask and hit record field types.
#include <algorithm>
#include <limits>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsSceneWorld.h"
#include "tests/support/WorldContext.h"

namespace physicstest {
namespace {

// Checks colliders by asking the physics world about them, mostly with rays, and comparing the
// answer with the scene. Tests either load a scene file or build objects in code, change a
// component, then query again. Timing matters throughout: enabling, disabling, activating and
// destroying show in queries at once, while edits to layers, sizes and transforms are followed by
// a frame or an explicit sync before the next query. The last test turns to the reflected field
// types, reading and writing a layer mask and a ray hit through their type information.
class ColliderComponents : public PhysicsScene {};

TEST_F(ColliderComponents, SceneShapesReachThePhysicsWorldWithSizesCentresAndScale) {
    ASSERT_EQ(world.loadSceneFile("scenes/shapes.json", "shapes"), "");
    // One ray and what it should strike: the path of the reported object and the point on its
    // surface. For the ball, centre height 0.5 plus radius 0.75 gives a top at y 1.25; for the
    // capsule, half of 1.8 gives a cap at 0.9.
    struct Case {
        const char* what;
        Vec3 from, dir;
        const char* object;
        Vec3 point;
    };
    // Box at x 10, scale x 2: size (2, 4, 6) centred 1 up gives x 8..12, y -1..3, z -3..3.
    // Ball at z 10: radius 0.75 centred 0.5 up. Pill at x -10: radius 0.3, 1.8 tall.
    const Case cases[] = {
        {"box side, stretched by the scale", {20, 0, 0}, {-1, 0, 0}, "Box", {12, 0, 0}},
        {"box top, raised by the centre", {10, 10, 0}, {0, -1, 0}, "Box", {10, 3, 0}},
        {"box bottom", {10, -10, 0}, {0, 1, 0}, "Box", {10, -1, 0}},
        {"box front", {10, 0, -10}, {0, 0, 1}, "Box", {10, 0, -3}},
        {"ball top", {0, 10, 10}, {0, -1, 0}, "Ball", {0, 1.25f, 10}},
        {"ball side at its centre", {-10, 0.5f, 10}, {1, 0, 0}, "Ball", {-0.75f, 0.5f, 10}},
        {"capsule cap", {-10, 10, 0}, {0, -1, 0}, "Pill", {-10, 0.9f, 0}},
        {"capsule side", {-20, 0, 0}, {1, 0, 0}, "Pill", {-10.3f, 0, 0}},
        {"a body's child collider", {0, 10, -10}, {0, -1, 0}, "Crate", {0, 0.6f, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = ray(c.from, c.dir);
        ASSERT_TRUE(hit);
        // Has to stop the test here, since the next line follows the pointer.
        ASSERT_NE(hit->object(), nullptr);
        EXPECT_EQ(hit->object()->path(), c.object);
        EXPECT_NEAR(hit->point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(hit->point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.point.z, 1e-3f);
        EXPECT_NEAR(hit->distance, distance(c.from, hit->point), 1e-3f);
        // Each ray meets its surface head on, so the normal is the exact opposite of the direction
        // and the dot product is -1. A slanted ray added to the table would fail this check.
        EXPECT_NEAR(dot(hit->normal, c.dir), -1.0f, 1e-3f);
    }
    EXPECT_EQ(warnings(), "");
}

TEST_F(ColliderComponents, RaysFollowLayerMasksAndTriggerSettings) {
    ASSERT_EQ(world.loadSceneFile("scenes/range.json", "range"), "");
    // Down the lane: Zone (trigger) at z 3, Glass (Ignore Raycast) at 5, Target (layer
    // "Targets") at 8, Backstop at 12.
    const Vec3 from{0, 1, 0}, dir{0, 0, 1};
    // The first mask takes in the Ignore Raycast layer that the default leaves out; the second is
    // the default with the Targets layer, number 9, cleared.
    const uint32_t all = kAllLayers, noTargets = kDefaultRaycastLayers & ~layerBit(9);
    struct Case {
        const char* what;
        uint32_t mask;
        TriggerInteraction triggers;
        const char* struck;
    };
    // The objects stand in line, so each row takes away nearer ones to expose the next: without
    // triggers Zone goes, the default mask passes Glass, and clearing layer 9 passes Target to
    // reach Backstop.
    const Case cases[] = {
        {"default: triggers are hit", kDefaultRaycastLayers, TriggerInteraction::UseGlobal, "Zone"},
        {"triggers ignored, glass skipped", kDefaultRaycastLayers, TriggerInteraction::Ignore,
         "Target"},
        {"every layer takes the glass", all, TriggerInteraction::Ignore, "Glass"},
        {"without the target layer", noTargets, TriggerInteraction::Ignore, "Backstop"},
        {"targets only", layerBit(9), TriggerInteraction::Collide, "Target"},
        {"no layer at all", 0, TriggerInteraction::Collide, "(nothing)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(struck(from, dir, c.mask, c.triggers), c.struck) << c.what;

    // Affects just the queries that leave the choice to the global setting. An explicit Collide
    // still hits Zone, as the second check shows.
    Physics::setQueriesHitTriggers(world, false);
    EXPECT_EQ(struck(from, dir), "Target") << "the global setting turns triggers off";
    EXPECT_EQ(struck(from, dir, kDefaultRaycastLayers, TriggerInteraction::Collide), "Zone");
    // Turned back on because the ray below uses the default settings and must stop at the trigger
    // again.
    Physics::setQueriesHitTriggers(world, true);

    auto hit = ray(from, dir);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->collider->isTrigger);
    EXPECT_FALSE(hit->rigidbody);
    // Zone is centred at z 3 and its near face is at 2.5, which is the distance from an origin at
    // z 0.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    struct Sphere {
        Vec3 at;
        uint32_t mask;
        TriggerInteraction triggers;
        bool touches;
    };
    // With a radius of 0.25, the sphere at z 3 lies in the trigger and the one at 5.2 reaches
    // Glass. The one at 10 spans 9.75 to 10.25, in the gap between Target and Backstop, so it
    // touches nothing even with all layers and triggers on.
    const Sphere spheres[] = {
        {{0, 1, 3}, kDefaultRaycastLayers, TriggerInteraction::UseGlobal, true},
        {{0, 1, 3}, kDefaultRaycastLayers, TriggerInteraction::Ignore, false},
        {{0, 1, 5.2f}, kDefaultRaycastLayers, TriggerInteraction::Ignore, false},
        {{0, 1, 5.2f}, all, TriggerInteraction::Ignore, true},
        {{0, 1, 10}, all, TriggerInteraction::Collide, false},
    };
    for (const Sphere& s : spheres)
        EXPECT_EQ(Physics::checkSphere(world, s.at, 0.25f, s.mask, s.triggers), s.touches)
            << "sphere at z " << s.at.z << " mask " << s.mask;
}

TEST_F(ColliderComponents, DisabledOrInactiveCollidersAndLayerChangesLeaveTheRays) {
    ASSERT_EQ(world.loadSceneFile("scenes/range.json", "range"), "");
    const Vec3 from{0, 1, 0}, dir{0, 0, 1};
    // Triggers are ignored so that Zone, which stands nearer, does not hide Target. The answer is
    // then Target while it can be hit, and Backstop once it cannot.
    auto noTriggers = [&] {
        return struck(from, dir, kDefaultRaycastLayers, TriggerInteraction::Ignore);
    };
    GameObject* target = world.findNamed("Target");
    auto* c = target->getComponent<BoxCollider>();
    ASSERT_EQ(noTriggers(), "Target");

    c->setEnabled(false);
    EXPECT_FALSE(c->inPhysicsWorld());
    EXPECT_EQ(noTriggers(), "Backstop") << "out at once, not at the next step";
    c->setEnabled(true);
    EXPECT_EQ(noTriggers(), "Target") << "back at once for ray casts";

    target->setActive(false);
    EXPECT_EQ(noTriggers(), "Backstop");
    target->setActive(true);
    EXPECT_EQ(noTriggers(), "Target");

    // The layer is the object's; a change counts from the next physics step.
    target->setLayer(2);
    // The layer change needs this step before queries see it. Layer 2 is outside the default mask,
    // so the ray then passes through to Backstop.
    frames(1);
    EXPECT_EQ(noTriggers(), "Backstop");
    target->setLayer(0);
    frames(1);
    EXPECT_EQ(noTriggers(), "Target");

    // Field changes and moved transforms, likewise.
    c->size = {1, 2, 5};
    frames(1);
    auto hit = ray(from, dir, kDefaultRaycastLayers, TriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    // Target is centred at z 8 and now 5 deep, so its near face is at 8 - 2.5 = 5.5.
    EXPECT_NEAR(hit->point.z, 5.5f, 1e-3f);
    target->transform().setPosition({0, 1, 9});
    // Brings the moved transform into the physics world without running a step. The near face
    // follows to 9 - 2.5 = 6.5.
    Physics::syncTransforms(world);
    hit = ray(from, dir, kDefaultRaycastLayers, TriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 6.5f, 1e-3f);

    world.destroy(target);
    // A destroyed object leaves the queries before any frame has run. The two frames after this
    // let later clean-up happen, so that a warning from it would be caught.
    EXPECT_EQ(noTriggers(), "Backstop");
    frames(2);
    EXPECT_EQ(warnings(), "");
}

TEST_F(ColliderComponents, TheStruckObjectIsTheBodyForAChildColliderElseTheCollidersOwn) {
    ASSERT_EQ(world.loadSceneFile("scenes/shapes.json", "shapes"), "");
    GameObject* crate = world.findNamed("Crate");
    // Guards the next line, which follows the result of the same lookup.
    ASSERT_NE(crate->transform().find("Lid"), nullptr);
    GameObject* lid = &crate->transform().find("Lid")->gameObject();
    auto* body = crate->getComponent<Rigidbody>();
    auto* lidCollider = lid->getComponent<BoxCollider>();
    EXPECT_EQ(lidCollider->attachedRigidbody(), body);

    auto hit = ray({0, 10, -10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The hit keeps both levels apart: the collider is the Lid's own, while the body, object and
    // transform are those of Crate, which carries the Rigidbody.
    EXPECT_EQ(hit->collider.get(), lidCollider);
    EXPECT_EQ(hit->rigidbody.get(), body);
    EXPECT_EQ(hit->object(), crate);
    EXPECT_EQ(hit->transform(), &crate->transform());

    GameObject* boxObject = world.findNamed("Box");
    hit = ray({20, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), boxObject->getComponent<BoxCollider>());
    EXPECT_FALSE(hit->rigidbody);
    EXPECT_EQ(hit->object(), boxObject);
    EXPECT_EQ(boxObject->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    // A character is struck as its CharacterController.
    CharacterController* cc = walker({30, 0, 0});
    hit = ray({30, 1, -10}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), cc);
    EXPECT_EQ(hit->object(), &cc->gameObject());

    // Disabling the body makes the lid static where it is, struck as itself.
    body->setEnabled(false);
    // Detaching takes effect at once, with no frame between. With no body above it, the collider's
    // own object is what a ray reports.
    EXPECT_EQ(lidCollider->attachedRigidbody(), nullptr);
    hit = ray({0, 10, -10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object(), lid);
    EXPECT_FALSE(hit->rigidbody);

    // A hit whose objects are destroyed reads as empty, never as freed memory.
    body->setEnabled(true);
    // A fresh hit is taken after the body is back, so that it refers to the collider and the body
    // together when Crate is destroyed.
    hit = ray({0, 10, -10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    world.destroy(crate);
    EXPECT_EQ(hit->object(), nullptr);
    EXPECT_EQ(hit->transform(), nullptr);
}

TEST_F(ColliderComponents, WrongSizesAreRefusedWithTheObjectNamedAndComeBackWhenFixed) {
    GameObject* o = box("Bad", {0, 0, 5}, {1, 1, 1});
    auto* c = o->getComponent<BoxCollider>();
    EXPECT_EQ(struck({0, 0, 0}, {0, 0, 1}), "Bad");

    c->size = {1, -2, 1};
    // Three frames rather than one, so that a warning repeated on each step would give three lines
    // and fail the count below.
    frames(3);
    std::string w = warnings();
    EXPECT_NE(w.find("BoxCollider on 'Bad': size must have lengths >= 0"), std::string::npos) << w;
    EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 1) << "said once, not every step:\n" << w;
    EXPECT_FALSE(c->inPhysicsWorld());
    EXPECT_EQ(struck({0, 0, 0}, {0, 0, 1}), "(nothing)");

    c->size = {1, 0, 1};  // flat is allowed
    frames(1);
    EXPECT_TRUE(c->inPhysicsWorld());
    // Cast from above because the box now has no height: the ray meets its flat face, where a
    // level one would meet only an edge.
    EXPECT_EQ(struck({0, 5, 5}, {0, -1, 0}), "Bad");

    GameObject* s = world.createObject("BadBall");
    // NaN compares false with everything, so a plain test for a radius below zero would let it
    // through.
    s->addComponent<SphereCollider>()->radius = std::numeric_limits<float>::quiet_NaN();
    GameObject* k = world.createObject("BadWalker");
    // Zero is refused here although a box may have a zero side: the skin width has to be strictly
    // positive.
    k->addComponent<CharacterController>()->skinWidth = 0;
    frames(1);
    w = warnings();
    EXPECT_NE(w.find("SphereCollider on 'BadBall': radius must be a length >= 0"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("CharacterController on 'BadWalker': skinWidth must be > 0"),
              std::string::npos)
        << w;
    // A controller refused for its settings never entered the physics world, so Move returns no
    // flags and adds a warning instead of moving the object.
    EXPECT_EQ(k->getComponent<CharacterController>()->Move({0, 0, 1}), CollisionFlags::None);
    EXPECT_NE(warnings().find("not in the physics world"), std::string::npos);

    // Bad queries say what is wrong and answer nothing.
    EXPECT_FALSE(Physics::raycast(world, {0, 0, 0}, {0, 0, 0}));
    // A zero direction and a negative radius both give an empty answer, along with a warning that
    // names the query.
    EXPECT_FALSE(Physics::checkSphere(world, {0, 0, 0}, -1));
    w = warnings();
    EXPECT_NE(w.find("Physics.raycast"), std::string::npos) << w;
    EXPECT_NE(w.find("Physics.checkSphere"), std::string::npos) << w;
}

// Field types the game's components keep: layer masks and the last hit.
class Holder : public Component {
public:
    LayerMask mask;
    RaycastHit lastHit;
    static void registerType(TypeBuilder<Holder>& t) {
        // The names given here are the ones the test below looks fields up by, so a rename has to
        // be made in both places.
        t.field("mask", &Holder::mask);
        t.field("lastHit", &Holder::lastHit);
    }
};
RD_REGISTER_COMPONENT(Holder)

using testsupport::WorldContext;

TEST_F(ColliderComponents, LayerMaskAndHitFieldsReadAndWriteAsDataFilesDo) {
    ASSERT_EQ(world.loadSceneFile("scenes/shapes.json", "shapes"), "");
    GameObject* o = world.createObject("Holder");
    auto* h = o->addComponent<Holder>();
    const TypeInfo& t = *typeOf<Holder>();
    // Gives field reads and writes access to the world, which holds the layer names that a mask
    // such as Targets is resolved against.
    WorldContext ctx(world);
    // The parse result is followed without a check, so each text in the table must be valid JSON,
    // even where the mask it describes is wrong.
    auto parse = [](const char* json) { return *parseJson(json, nullptr); };
    // An empty error marks a row that should be accepted. Rows that should be refused never have
    // their bits compared.
    struct Case {
        const char* json;
        uint32_t bits;
        const char* error;
    };
    const Case cases[] = {
        {"512", 512u, ""},
        {"-1", kAllLayers, ""},
        {R"(["Default", "Targets", 3])", layerBit(0) | layerBit(9) | layerBit(3), ""},
        {"[]", 0u, ""},
        {R"(["Nowhere"])", 0u, "no layer named 'Nowhere'"},
        {"[32]", 0u, "outside 0..31"},
        {"1.5", 0u, "expected a layer mask"},
        {R"("Default")", 0u, "expected a layer mask"},
    };
    for (const Case& c : cases) {
        // The starting value 77 matches no row's expected bits, so it shows both that a refused
        // write changed nothing and that an accepted one, even an empty list giving 0, really
        // wrote.
        h->mask = LayerMask(77);
        std::string err = t.field("mask")->set(*h, parse(c.json), ctx);
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.json << " -> " << err;
            EXPECT_EQ(h->mask.value, 77u) << "a refused value leaves the field as it was";
        } else {
            EXPECT_EQ(err, "") << c.json;
            EXPECT_EQ(h->mask.value, c.bits) << c.json;
            // The bits are widened as an unsigned number, so a mask written as -1 reads back as a
            // large positive value and not as -1.
            EXPECT_EQ(t.field("mask")->get(*h, ctx).asInt(), static_cast<int64_t>(c.bits));
        }
    }
    EXPECT_TRUE(LayerMask(layerBit(9)).contains(9));
    EXPECT_FALSE(LayerMask(layerBit(9)).contains(8));
    EXPECT_EQ(LayerMask::nameToLayer(world, "Targets"), 9);

    // A hit that was never filled in reads as null, not as an object with empty entries.
    EXPECT_TRUE(t.field("lastHit")->get(*h, ctx).isNull());
    // Relies on this ray striking the Lid in the loaded scene, as the hit is taken without a
    // check.
    h->lastHit = *ray({0, 10, -10}, {0, -1, 0});
    Value v = t.field("lastHit")->get(*h, ctx);
    ASSERT_TRUE(v.isObject());
    // The collider is written as its own path and the object as that of the body above it, so the
    // two differ for a child collider.
    EXPECT_EQ(v.find("collider")->asString(), "Crate/Lid");
    EXPECT_EQ(v.find("object")->asString(), "Crate");
    // The ray starts at y 10 and meets the Lid's top at 0.6, which leaves 9.4.
    EXPECT_NEAR(v.find("distance")->asNumber(), 9.4, 1e-3);
    EXPECT_NEAR(v.find("point")->asVec3()->y, 0.6f, 1e-3f);
    EXPECT_NEAR(v.find("normal")->asVec3()->y, 1.0f, 1e-3f);
    // Even the value just read from the field is refused, with the reason returned as text.
    EXPECT_EQ(t.field("lastHit")->set(*h, v, ctx), "a ray cast hit is read-only");
}

}  // namespace
}  // namespace physicstest
