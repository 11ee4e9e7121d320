// The impact mark by surface: which effect, none on an untagged wall, and a mark that rides its
// target.
#include "engine/physics/Physics.h"
#include "tests/game/StageFixture.h"

namespace {

class ImpactEffect : public gametest::StageTest {
protected:
    int marks(const char* name) { return static_cast<int>(g.world().findAllNamed(name).size()); }
};

TEST_F(ImpactEffect, TheStruckSurfaceChoosesTheEffect) {
    struct Case {
        const char* target;
        const char* effect;
    };
    const Case cases[] = {
        {"Targets/Paper 2/Alpha", "ImpactPaper"}, {"Targets/Paper 3/Alpha", "ImpactBlackPaper"},
        {"Targets/Steel 1/Plate", "ImpactSteel"}, {"Environment/Backstop", "ImpactGround"},
        {"Environment/Wall", "ImpactConcrete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        StageTest::SetUp();
        shootAt(c.target);
        auto found = g.world().findAllNamed(c.effect);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->transform().parent(), &g.object(c.target)->transform());
    }
}

TEST_F(ImpactEffect, AnUntaggedWallGetsNoMark) {
    // The shed stands behind the player; its hit still counts as a shot.
    shootAt(g.object("Environment/Shed")->transform().position());
    for (const char* e : {"ImpactPaper", "ImpactBlackPaper", "ImpactSteel", "ImpactGround",
                          "ImpactConcrete", "ImpactWood"})
        EXPECT_EQ(marks(e), 0) << e;
    EXPECT_EQ(gun()->shotsFired, 1);
}

TEST_F(ImpactEffect, TheMarkOnAMovableTargetFollowsItOver) {
    const char* plate = "Targets/Movable 1/Popper Plate";
    // Clear of the barricade that hides it from the start area.
    g.object("Player")->transform().setPosition({8, 0.95f, 10});
    engine::Physics::syncTransforms(g.world());
    shootAt(plate);
    auto found = g.world().findAllNamed("ImpactSteel");
    ASSERT_EQ(found.size(), 1u);
    // The sparks remove themselves after 1.5 s; watch them for one second.
    engine::Ref<engine::GameObject> mark = found[0];
    engine::Transform& body = g.object(plate)->transform();
    EXPECT_EQ(mark->transform().parent(), &body);
    engine::Vec3 local = body.inverseTransformPoint(mark->transform().position());
    engine::Vec3 before = mark->transform().position();
    engine::Quat turned = body.rotation();
    g.seconds(1);
    ASSERT_TRUE(mark);
    EXPECT_GT(engine::distance(mark->transform().position(), before), 0.01f) << "it was pushed";
    EXPECT_NE(body.rotation(), turned);
    EXPECT_LT(engine::distance(body.inverseTransformPoint(mark->transform().position()), local),
              1e-3f);
}

}  // namespace
