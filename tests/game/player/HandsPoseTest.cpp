// The hands' pose follows their animation: the slide stays back on an empty
// magazine, the magazine drops and returns in a reload, and "aim" raises the gun.
#include "game/player/HandsPose.h"
#include "tests/game/GameTestSupport.h"

namespace {

class HandsPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.load("MainMenu5");
        g.frames(1);
        g.load("level 1");
        g.frames(3);
        hands = g.object("Player/Fps Camera/FPS Hands prefab");
        anim = hands->getComponent<engine::Animator>();
        pose = hands->getComponent<HandsPose>();
        ASSERT_NE(pose, nullptr);
        slide = &g.object("#Guns/Mlock 19/Slide")->transform();
        magazine = &g.object("#Guns/Mlock 19/Magazine")->transform();
    }
    gametest::GameWorld g;
    engine::GameObject* hands = nullptr;
    engine::Animator* anim = nullptr;
    HandsPose* pose = nullptr;
    engine::Transform* slide = nullptr;
    engine::Transform* magazine = nullptr;
};

TEST_F(HandsPoseTest, TheSlideHoldsBackOnAnEmptyMagazineUntilTheReloadCloses) {
    float closed = slide->localPosition().z;
    float seated = magazine->localPosition().y;
    anim->setBool("HipLastShot", true);
    g.seconds(1);
    ASSERT_EQ(anim->stateName(), "Empty");
    EXPECT_NEAR(slide->localPosition().z, closed - pose->slideTravel, 1e-4);
    // The reload's own events (the magazine change, then the end) let the slide go home.
    anim->setBool("StartReloading", true);
    float lowest = seated;
    for (int i = 0; i < 90; ++i) {
        g.frames(1);
        lowest = std::min(lowest, magazine->localPosition().y);
    }
    EXPECT_LT(lowest, seated - pose->magazineDrop * 0.5f) << "the magazine came out";
    g.seconds(1);
    EXPECT_EQ(anim->stateName(), "Idle");
    // Back in place, up to the gun's own small idle motion.
    EXPECT_NEAR(magazine->localPosition().y, seated, 0.005);
    EXPECT_NEAR(slide->localPosition().z, closed, 0.005);
}

TEST_F(HandsPoseTest, AimRaisesTheGunAndLoweringBringsItBack) {
    EXPECT_FLOAT_EQ(pose->aimAmount(), 0);
    anim->setBool("aim", true);
    g.seconds(pose->raiseTime * 3);
    EXPECT_FLOAT_EQ(pose->aimAmount(), 1);
    anim->setBool("aim", false);
    g.seconds(pose->raiseTime * 3);
    EXPECT_FLOAT_EQ(pose->aimAmount(), 0);
}

}  // namespace
