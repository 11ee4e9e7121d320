// A reload as the player sees it, on an armed level 1 and through the stage's own buttons:
// the slide stays back after the last round, the empty magazine slides out and drops away,
// a full one comes up under the well, goes in and is seated by the time the magazine is
// refilled, and the slide runs forward. All of it on the reload animation's clock.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/player/HandsPose.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Where the magazine is against the gun that holds it (the gun tilts and lifts in a reload).
struct MagazinePlace {
    float along = 0;  // metres out of the well, down the grip
    float aside = 0;  // metres off the line of the well
    float below = 0;  // metres below the gun on the screen
};

class ReloadPoseTest : public ::testing::Test {
protected:
    gametest::GameWorld g;
    Gun* gun = nullptr;
    PlayerController* profile = nullptr;
    engine::Animator* hands = nullptr;
    engine::Transform* frame = nullptr;
    engine::Transform* magazine = nullptr;
    engine::Transform* slide = nullptr;
    Vec3 restOffset, axis;
    float slideClosed = 0;

    void SetUp() override {
        gametest::armLevelOne(g);
        gun = gametest::activeGun(g);
        profile = g.component<PlayerController>("Player");
        hands = g.component<engine::Animator>("Player/Fps Camera/FPS Hands prefab");
        ASSERT_TRUE(gun && profile && hands);
        const std::string at = "#Guns/" + gun->name();
        frame = &g.object(at + "/Frame")->transform();
        magazine = &g.object(at + "/Magazine")->transform();
        slide = &g.object(at + "/Slide")->transform();
        restOffset = inGun(magazine->localPosition());
        // The magazine's group leans with the grip; its down axis leads out of the well.
        axis = (frame->localRotation().conjugate() * magazine->localRotation()) * Vec3{0, -1, 0};
        slideClosed = inGun(slide->localPosition()).z;
    }
    // A part's place in the gun's own space, from its place in the hands.
    Vec3 inGun(Vec3 local) const {
        return frame->localRotation().conjugate() * (local - frame->localPosition());
    }
    MagazinePlace magazinePlace() const {
        Vec3 d = inGun(magazine->localPosition()) - restOffset;
        float along = engine::dot(d, axis);
        return {along, (d - axis * along).length(),
                frame->localPosition().y - magazine->localPosition().y};
    }
    float slideBack() const { return slideClosed - inGun(slide->localPosition()).z; }
    double clip() const { return hands->instance()->stateTime(); }
    // Frames until the reload's clip has played `seconds`; fails the test if it never does.
    void untilClip(double seconds) {
        for (int i = 0; i < 600 && !(hands->stateName() == "Reload" && clip() >= seconds); ++i)
            g.frames(1);
        ASSERT_EQ(hands->stateName(), "Reload");
    }
    void fireLastRound() {
        gun->ammoInMag = 1;
        ASSERT_TRUE(g.tap("UI/HUD/Controlls/FireButtonR"));
        g.seconds(1);
        ASSERT_EQ(gun->ammoInMag, 0);
        ASSERT_EQ(hands->stateName(), "Empty");
    }
};

TEST_F(ReloadPoseTest, TheMagazineComesOutDropsAndAFullOneIsSeatedOnTheReloadsClock) {
    fireLastRound();
    auto* pose = g.component<HandsPose>("Player/Fps Camera/FPS Hands prefab");
    EXPECT_NEAR(slideBack(), pose->slideTravel, 1e-4) << "locked back on the empty magazine";
    ASSERT_TRUE(g.tap("UI/HUD/Controlls/ReloadButtonR"));

    // Clip seconds at the normal reload speed (the clip is 1.7 s; its magazine sound at
    // 0.3 s, the new one's click at 0.95 s, the refill at 1.15 s, the slide at 1.4 s).
    untilClip(0.2);
    EXPECT_LT(magazinePlace().along, 0.001f) << "still seated before its release";
    untilClip(0.3);
    MagazinePlace out = magazinePlace();
    EXPECT_GT(out.along, 0.005f) << "out of the well with its sound";
    EXPECT_LT(out.along, HandsPose::kMagOutTravel + 0.001f);
    EXPECT_LT(out.aside, 0.001f) << "along the grip, not through it";
    untilClip(0.5);
    float falling = magazinePlace().below;
    untilClip(0.55);
    EXPECT_GT(falling, 0.1f) << "dropping away";
    EXPECT_GT(magazinePlace().below, falling) << "and still falling";
    untilClip(0.85);
    MagazinePlace waiting = magazinePlace();
    EXPECT_NEAR(waiting.along, HandsPose::kMagWaits, 0.001f) << "the full one under the well";
    EXPECT_LT(waiting.aside, 0.001f) << "lined up with the well";
    untilClip(0.95);
    EXPECT_LT(magazinePlace().along, HandsPose::kMagClick + 0.001f) << "in with its click";
    EXPECT_EQ(gun->ammoInMag, 0) << "not refilled before it is seated";
    // The refill comes with the seated magazine, at the same frame or after it.
    while (gun->ammoInMag == 0 && hands->stateName() == "Reload")
        g.frames(1);
    EXPECT_EQ(gun->ammoInMag, gun->magCapacity);
    EXPECT_LT(std::abs(magazinePlace().along), 0.0005f) << "seated when the rounds count";
    EXPECT_NEAR(slideBack(), pose->slideTravel, 1e-4) << "the slide waits for the new magazine";
    untilClip(1.5);
    EXPECT_LT(slideBack(), 0.0005f) << "and has run forward with the receiver's sound";
    g.seconds(1);
    EXPECT_EQ(hands->stateName(), "Idle");
    EXPECT_LT(std::abs(magazinePlace().along), 0.0005f);
    EXPECT_TRUE(gun->canShoot);
}

TEST_F(ReloadPoseTest, AFasterReloadMovesTheMagazineAsFastAsItsEvents) {
    // The player's reload speed drives the animation; the hands follow the same clock.
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        profile->reloadingSpeed = speed;
        fireLastRound();
        ASSERT_TRUE(g.tap("UI/HUD/Controlls/ReloadButtonR"));
        double started = g.world().time();
        untilClip(0.01);
        while (gun->ammoInMag == 0 && hands->stateName() == "Reload")
            g.frames(1);
        double refilled = g.world().time() - started;
        EXPECT_NEAR(refilled, 1.15 / speed, 0.05) << "the refill event at its moment";
        EXPECT_LT(std::abs(magazinePlace().along), 0.0005f) << "with the magazine seated";
        g.seconds(2);
        ASSERT_EQ(hands->stateName(), "Idle");
    }
}

TEST_F(ReloadPoseTest, TheSlideCyclesOnEachShotAndStaysForwardWithRoundsLeft) {
    gun->ammoInMag = 5;
    ASSERT_TRUE(g.tap("UI/HUD/Controlls/FireButtonR"));
    float furthest = 0;
    for (int i = 0; i < 20; ++i) {
        g.frames(1);
        furthest = std::max(furthest, slideBack());
    }
    EXPECT_GT(furthest, 0.01f) << "the slide ran back with the kick";
    g.seconds(1);
    EXPECT_EQ(hands->stateName(), "Idle");
    EXPECT_LT(slideBack(), 0.0005f) << "and closed on the next round";
    // A reload with rounds left never locks the slide back.
    ASSERT_TRUE(g.tap("UI/HUD/Controlls/ReloadButtonR"));
    for (int i = 0; i < 120; ++i) {
        g.frames(1);
        ASSERT_LT(slideBack(), 0.0005f) << "frame " << i;
    }
}

}  // namespace
