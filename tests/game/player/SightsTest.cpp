// Raising and lowering the sights: automatic ones by the look ray, manual ones by "aim".
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "tests/game/StageFixture.h"

namespace {

// The look ray from the eyes, straight ahead, meets the sight volume of paper 2
// (radius 1.1 round (0, 1.5, 13)) at z = 11.9.
constexpr float kSphereFront = 11.9f;

class Sights : public gametest::StageTest {
protected:
    // Places the player so that the look ray meets the sight volume after `distance` units: for 9
    // that is z = 2.9. The sync hands the new position to physics before the next frame casts its
    // ray.
    void standAt(float distance) {
        g.object("Player")->transform().setPosition({0, 0.95f, kSphereFront - distance});
        engine::Physics::syncTransforms(g.world());
    }
    engine::Camera* camera() { return g.component<engine::Camera>("Player/Fps Camera"); }
    MouseLook* look() { return g.component<MouseLook>("Player/Fps Camera"); }
    bool aim() { return hands()->getBool("aim"); }
};

TEST_F(Sights, AutomaticSightsRiseAtNineUnitsAndFallAtEleven) {
    // The setting has three cases in these tests: 2 is automatic, 1 is manual, and a missing key
    // leaves the camera and sensitivity alone.
    g.prefs().setInt(pref::AutoSights.name, 2);
    g.prefs().setFloat(pref::IronSightSensitivity.name, 2);
    g.prefs().setFloat(pref::LookSensitivity.name, 5);
    standAt(9);
    g.frames(1);
    EXPECT_TRUE(aim());
    EXPECT_NEAR(camera()->fieldOfView(), 60 - 35.0f / 6, 1e-3f) << "a sixth of the gap at 60 fps";
    EXPECT_EQ(look()->sensitivity, 2.0f);
    g.frames(1);
    // Each frame closes a sixth of the gap that is left to 25 degrees, so after two frames 35 * 25
    // / 36 = 24.3 of it remains and the view is about 49.3.
    EXPECT_NEAR(camera()->fieldOfView(), 25 + 35.0f * 25 / 36, 1e-3f);
    standAt(11);
    g.frames(1);
    EXPECT_FALSE(aim());
    EXPECT_EQ(look()->sensitivity, 5.0f);
}

TEST_F(Sights, AReloadLowersAutomaticSightsEvenOnASightVolume) {
    g.prefs().setInt(pref::AutoSights.name, 2);
    standAt(9);
    g.frames(1);
    ASSERT_TRUE(aim());
    // The player stays at 9 units, where the sights would otherwise remain up, so only the reload
    // can lower them.
    hands()->setBool("Reloading", true);
    g.frames(1);
    EXPECT_FALSE(aim());
}

TEST_F(Sights, ASolidColliderTaggedAimSphereChangesNothing) {
    g.prefs().setInt(pref::AutoSights.name, 2);
    g.component<engine::Collider>("Targets/Paper 2/AimSphere")->isTrigger = false;
    standAt(9);
    // Odd values on purpose: 40 lies between the raised 25 and the lowered 60, so a step in either
    // direction would show.
    camera()->setFieldOfView(40);
    look()->sensitivity = 7;
    g.frames(1);
    EXPECT_FALSE(aim());
    EXPECT_EQ(camera()->fieldOfView(), 40.0f);
    EXPECT_EQ(look()->sensitivity, 7.0f);
}

TEST_F(Sights, ManualSightsFollowAimAndUnsetSightsTouchNothing) {
    g.prefs().setInt(pref::AutoSights.name, 1);
    standAt(9);  // a sight volume ahead does nothing with manual sights
    g.frames(1);
    EXPECT_FALSE(aim());
    EXPECT_EQ(camera()->fieldOfView(), 60.0f);
    hands()->setBool("aim", true);
    g.frames(1);
    EXPECT_NEAR(camera()->fieldOfView(), 60 - 35.0f / 6, 1e-3f);
    // No sensitivity was stored by this test, so it is compared with whatever the preference reads
    // as.
    EXPECT_EQ(look()->sensitivity, g.prefs().getFloat(pref::IronSightSensitivity.name));

    // "aim" is still true here. If the missing setting counted as manual, the view would go on
    // closing from 40 towards 25.
    g.prefs().deleteKey(pref::AutoSights.name);
    camera()->setFieldOfView(40);
    look()->sensitivity = 7;
    g.frames(3);
    EXPECT_EQ(camera()->fieldOfView(), 40.0f);
    EXPECT_EQ(look()->sensitivity, 7.0f);
}

}  // namespace
