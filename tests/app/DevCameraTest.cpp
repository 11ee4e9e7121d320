// The developer's free-fly camera of the window on level 1: F9 swaps cameras
// at the same pose and pauses, the camera flies on real time while the stage
// stands still, and F9 again puts the stage back as it was.
#include <gtest/gtest.h>

#include "app/DevCamera.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

engine::InputEvent f9() {
    engine::InputEvent e;
    e.kind = engine::InputEventKind::KeyDown;
    e.key = engine::Key::F9;
    return e;
}

TEST(DevCamera, F9FliesFromTheStageCamerasPoseAndBackWithTheStagePaused) {
    gametest::GameWorld g;
    gametest::startLevelOne(g);
    engine::Camera* stage = engine::Camera::main(g.world());
    ASSERT_NE(stage, nullptr);
    engine::Vec3 pose = stage->gameObject().transform().position();
    double gameTime = g.world().time();
    app::DevCamera dev;

    dev.apply({f9()}, g.world());
    ASSERT_TRUE(dev.flying());
    engine::Camera* fly = engine::Camera::main(g.world());
    ASSERT_NE(fly, stage);
    EXPECT_EQ(fly->gameObject().transform().position(), pose);
    EXPECT_FLOAT_EQ(fly->fieldOfView(), stage->fieldOfView());
    EXPECT_EQ(g.world().timeScale(), 0);

    auto* in = g.world().service<engine::Input>();
    in->setKey(engine::keys::kW, true);
    for (int i = 0; i < 30; ++i) {
        g.frames(1);
        dev.fly(g.world(), 1.0 / 60.0);
    }
    in->setKey(engine::keys::kW, false);
    engine::Vec3 flown = fly->gameObject().transform().position() - pose;
    EXPECT_GT(flown.length(), 4.0f) << "about 10 units per second for half a second";
    EXPECT_EQ(g.world().time(), gameTime) << "the stage's clock stands still";
    EXPECT_EQ(stage->gameObject().transform().position(), pose);

    dev.apply({f9()}, g.world());
    EXPECT_FALSE(dev.flying());
    g.frames(1);
    EXPECT_EQ(engine::Camera::main(g.world()), stage);
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_EQ(in->cursorLockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(in->cursorVisible());
    EXPECT_EQ(g.world().findNamed("DevFreeFly"), nullptr);
}

}  // namespace
