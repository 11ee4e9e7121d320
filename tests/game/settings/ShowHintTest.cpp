// Tutorial hints: each tap takes one away and shows the next, the game stays
// paused until the last is gone, and a finished volume teaches nothing more.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/settings/ShowHint.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/WorldContext.h"

namespace {

using engine::GameObject;

class ShowHintTest : public ::testing::Test {
protected:
    // A volume with n hint panels, hidden until their turn.
    ShowHint* volumeWith(int n) {
        GameObject* volume = g.world().createObject("Tutorial volume");
        auto* hints = volume->addComponent<ShowHint>();
        for (int i = 0; i < n; ++i) {
            GameObject* panel = g.world().createObject("Hint " + std::to_string(i + 1));
            panel->setActive(false);
            panels.push_back(panel);
            hints->hint.push_back(panel);
        }
        g.frames(1);
        return hints;
    }
    engine::Input& input() { return *g.world().service<engine::Input>(); }
    // One frame with the left mouse button going down, then one with it let go.
    void click() {
        input().setMouseButton(engine::kMouseLeft, true);
        g.frames(1);
        input().setMouseButton(engine::kMouseLeft, false);
        g.frames(1);
    }
    bool shown(int i) { return panels[static_cast<size_t>(i)]->activeSelf(); }
    bool gone(int i) { return !panels[static_cast<size_t>(i)].get(); }

    gametest::GameWorld g;
    std::vector<engine::Ref<GameObject>> panels;
};

TEST_F(ShowHintTest, EachTapShowsTheNextHintAndTheLastRestoresTimeInTheSameFrame) {
    ShowHint* hints = volumeWith(3);
    engine::Ref<ShowHint> alive = hints;
    hints->ShowTutorial();
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(g.world().timeScale(), 0);
    // Frames without a tap change nothing, however many pass.
    g.frames(30);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(hints->showing());
    click();
    EXPECT_TRUE(gone(0));
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(g.world().timeScale(), 0);
    click();
    EXPECT_TRUE(gone(1));
    EXPECT_TRUE(shown(2));
    // The frame whose tap takes the last hint away already runs at full speed.
    input().setMouseButton(engine::kMouseLeft, true);
    g.frames(1);
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_TRUE(gone(2));
    EXPECT_FALSE(alive.get()) << "the finished hints leave their volume";
    input().setMouseButton(engine::kMouseLeft, false);
    g.frames(1);
}

TEST_F(ShowHintTest, ASingleHintEndsWithTheFirstTapAndAFingerCountsAsATap) {
    ShowHint* hints = volumeWith(1);
    engine::Ref<ShowHint> alive = hints;
    hints->ShowTutorial();
    ASSERT_TRUE(shown(0));
    // A finger held on the joystick before the hint is no tap; a second finger going down is.
    engine::Touch thumb;
    thumb.fingerId = 0;
    thumb.position = {150, 150};
    thumb.phase = engine::TouchPhase::Stationary;
    input().setTouches({thumb});
    g.frames(1);
    EXPECT_TRUE(shown(0));
    engine::Touch tap;
    tap.fingerId = 1;
    tap.position = {900, 400};
    tap.phase = engine::TouchPhase::Began;
    input().setTouches({thumb, tap});
    g.frames(1);
    EXPECT_TRUE(gone(0));
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_FALSE(alive.get());
}

// A player with a gamepad goes on with A, as the hint's own words tell them.
TEST_F(ShowHintTest, TheGamepadsAButtonCountsAsATap) {
    ShowHint* hints = volumeWith(2);
    hints->ShowTutorial();
    input().setGamepadConnected(true);
    input().setGamepadButton(engine::GamepadButton::B, true);
    g.frames(1);
    EXPECT_TRUE(shown(0)) << "another button is no tap";
    input().setGamepadButton(engine::GamepadButton::B, false);
    input().setGamepadButton(engine::GamepadButton::A, true);
    g.frames(1);
    EXPECT_TRUE(gone(0));
    EXPECT_TRUE(shown(1));
    g.frames(3);
    EXPECT_TRUE(shown(1)) << "A held down is one tap";
    input().setGamepadButton(engine::GamepadButton::A, false);
    g.frames(1);
    input().setGamepadButton(engine::GamepadButton::A, true);
    g.frames(1);
    EXPECT_TRUE(gone(1));
    EXPECT_EQ(g.world().timeScale(), 1);
}

// Scenes and the driver reach where a lesson stands by name: they read it as it moves, a place
// before the first hint is refused, and a flag raised past the last hint only ends the lesson at
// the next tap instead of reaching for a panel that is not there.
TEST_F(ShowHintTest, TheLessonsPlaceIsReachedByNameAndAFlagPastTheLastHintOnlyEndsIt) {
    ShowHint* hints = volumeWith(2);
    engine::Ref<ShowHint> alive = hints;
    const engine::TypeInfo& type = *engine::typeOf<ShowHint>();
    testsupport::WorldContext ctx(g.world());
    auto get = [&](const char* name) { return type.field(name)->get(*hints, ctx); };
    auto set = [&](const char* name, engine::Value v) {
        return type.field(name)->set(*hints, v, ctx);
    };
    hints->ShowTutorial();
    click();
    EXPECT_EQ(get("viewedHint").asInt(), 1);
    EXPECT_TRUE(get("active").asBool());
    EXPECT_NE(set("viewedHint", engine::Value(-1)).find("expected a value from 0"),
              std::string::npos);
    EXPECT_EQ(get("viewedHint").asInt(), 1) << "the refused place left the lesson where it was";
    click();
    ASSERT_FALSE(alive.get());

    ShowHint* skipped = volumeWith(1);
    alive = skipped;
    hints = skipped;
    EXPECT_TRUE(set("viewedHint", engine::Value(1)).empty());
    EXPECT_TRUE(set("active", engine::Value(true)).empty());
    g.world().setTimeScale(0);
    click();
    EXPECT_FALSE(alive.get());
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_FALSE(shown(2)) << "the hint the flag skipped was never put up";
    EXPECT_FALSE(gone(2));
}

TEST_F(ShowHintTest, AnEmptyListPausesNothing) {
    ShowHint* hints = volumeWith(0);
    hints->ShowTutorial();
    EXPECT_FALSE(hints->showing());
    EXPECT_EQ(g.world().timeScale(), 1);
}

}  // namespace

namespace {

// The tutorial stage as a player meets it: the first lesson at the spawn, the
// next one in the start area, and a lesson that is over stays over.
TEST(TutorialStageTest, LessonsPauseTheRangeUntilTappedAndAFinishedOneStaysQuiet) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(1);
    g.load("Tutorial");
    g.frames(3);
    auto showing = [&](const char* hint) {
        engine::GameObject* o = g.world().findPath(std::string("Hints/") + hint);
        return o && o->activeInHierarchy();
    };
    auto tapScreen = [&] {
        auto* in = g.world().service<engine::Input>();
        in->setMousePosition({640, 690});
        in->setMouseButton(engine::kMouseLeft, true);
        g.frames(1);
        in->setMouseButton(engine::kMouseLeft, false);
        g.frames(1);
    };
    auto place = [&](engine::Vec3 at) {
        g.object("Player")->transform().setPosition(at);
        engine::Physics::syncTransforms(g.world());
        g.frames(3);
    };
    ASSERT_TRUE(showing("Walk")) << "the player starts in the first lesson";
    EXPECT_EQ(g.world().timeScale(), 0);
    tapScreen();
    EXPECT_TRUE(showing("Look"));
    tapScreen();
    EXPECT_FALSE(showing("Look"));
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_EQ(g.object("Targets/Lesson Walk")->getComponent<ShowHint>(), nullptr);
    // Out of the first lesson and back in: nothing more to read.
    place({0, 0.95f, -3});
    place({0, 0.95f, -6});
    EXPECT_EQ(g.world().timeScale(), 1);
    // The start area has its own lesson, and the shooter-ready prompt is there once it is read.
    place({0, 0.95f, 0});
    EXPECT_TRUE(showing("Start"));
    EXPECT_EQ(g.world().timeScale(), 0);
    tapScreen();
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_TRUE(g.object("UI/HUD/ShooterReady")->activeInHierarchy());
}

}  // namespace
