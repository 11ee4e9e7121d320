// The frame loop visits a component only in the steps its type has.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/TestSupport.h"

using namespace engine;

namespace {

struct Still : Component {};
struct Walker : Component {
    int updates = 0;
    void update() override { ++updates; }
};
// Inherits its per-frame step: still visited.
struct Runner : Walker {};
struct Everything : Component {
    int updates = 0, fixed = 0, late = 0;
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixed; }
    void lateUpdate() override { ++late; }
};

static_assert(detail::frameStepsOf<Still>() == 0);
static_assert(detail::frameStepsOf<Walker>() == kUpdateStep);
static_assert(detail::frameStepsOf<Runner>() == kUpdateStep);
static_assert(detail::frameStepsOf<Everything>() == kAllFrameSteps);

TEST(FrameSteps, EachStepRunsForTheComponentsThatHaveIt) {
    World world(enginetest::quietSettings());
    GameObject* o = world.createObject("O");
    Still* still = o->addComponent<Still>();
    Runner* runner = o->addComponent<Runner>();
    Everything* all = o->addComponent<Everything>();
    // Made without its type at hand: visited in every step, as before.
    auto made = std::make_unique<Everything>();
    Everything* unknown = made.get();
    o->attachComponent(std::move(made));
    EXPECT_EQ(still->frameSteps(), 0);
    EXPECT_EQ(unknown->frameSteps(), kAllFrameSteps);

    // 0.1 s at 0.02 s physics steps: five physics steps, one frame.
    world.step(0.1);
    EXPECT_EQ(runner->updates, 1);
    EXPECT_EQ(all->updates, 1);
    EXPECT_EQ(all->fixed, 5);
    EXPECT_EQ(all->late, 1);
    EXPECT_EQ(unknown->updates, 1);
    EXPECT_EQ(unknown->fixed, 5);

    // A destroyed component leaves every step list; the others go on.
    world.destroy(all);
    world.step(0.1);
    EXPECT_EQ(runner->updates, 2);
    EXPECT_EQ(unknown->late, 2);
}

}  // namespace
