// The animator component: clip events call the operations of the components beside it.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "tests/engine/core/TestSupport.h"
#include "tests/support/WorldContext.h"

using namespace engine;
using enginetest::Probe;

namespace {

// Probe counts what is called on it, so its counter shows which clip events arrived. Two probes
// sit beside the animator to show that an event is not used up by the first component that
// answers.
TEST(AnimatorComponentTest, EventsCallOperationsOnTheSameObjectInGameTime) {
    World world(enginetest::quietSettings());
    animationService(world);
    GameObject* hands = world.createObject("Hands");
    auto* probe = hands->addComponent<Probe>();
    auto* second = hands->addComponent<Probe>();
    auto* anim = hands->addComponent<Animator>();
    testsupport::WorldContext ctx(world);
    // Goes through the registered field as a loaded scene would, where an empty answer means
    // accepted. Without a controller nothing below could run.
    ASSERT_EQ(typeOf<Animator>()->field("controller")->set(*anim, Value("shot"), ctx), "");
    anim->setBool("fire", true);
    // The flag is up for a single frame, enough to start the shot, and is lowered so the animator
    // can be back in "Idle" at the end.
    world.step(1.0 / 60.0);
    anim->setBool("fire", false);
    // Paused: no event comes, however many frames pass.
    world.setTimeScale(0);
    // Sixty frames are a full second of real time but no game time at scale 0, so the counter must
    // not move.
    for (int i = 0; i < 60; ++i)
        world.step(1.0 / 60.0);
    EXPECT_EQ(probe->counter, 0);
    world.setTimeScale(1);
    // Empties the log so that the line naming 'Nobody' must come from the half second of game time
    // that follows.
    log().takeLines();
    for (int i = 0; i < 30; ++i)
        world.step(1.0 / 60.0);
    // Both probes have Bump and Add: every component with the operation gets the event.
    EXPECT_EQ(probe->counter, 11);
    EXPECT_EQ(second->counter, 11);
    EXPECT_EQ(anim->stateName(), "Idle");
    bool warned = false;
    for (const auto& l : log().takeLines())
        warned |= l.text.find("'Nobody'") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(AnimatorComponentTest, AMissingControllerIsRefusedAtLoad) {
    World world(enginetest::quietSettings());
    GameObject* o = world.createObject("O");
    auto* anim = o->addComponent<Animator>();
    testsupport::WorldContext ctx(world);
    std::string err = typeOf<Animator>()->field("controller")->set(*anim, Value("nothing"), ctx);
    EXPECT_NE(err.find("animator controller 'nothing'"), std::string::npos) << err;
}

TEST(AnimatorComponentTest, HandlesFoundOnceReadAndWriteTheNamedParameter) {
    World world(enginetest::quietSettings());
    GameObject* o = world.createObject("O");
    auto* anim = o->addComponent<Animator>();
    testsupport::WorldContext ctx(world);
    ASSERT_EQ(typeOf<Animator>()->field("controller")->set(*anim, Value("shot"), ctx), "");
    // Writes by handle are read by name and the other way round, so both must reach the same
    // stored value.
    AnimatorParameterId fire = anim->parameter("fire");
    ASSERT_TRUE(fire.valid());
    anim->setBool(fire, true);
    EXPECT_TRUE(anim->getBool("fire"));
    anim->setBool("fire", false);
    EXPECT_FALSE(anim->getBool(fire));

    // An unknown name gives a handle whose use warns and changes nothing.
    AnimatorParameterId none = anim->parameter("nothing");
    EXPECT_FALSE(none.valid());
    // The log is emptied first, so whatever is in it after the next call is the warning.
    log().takeLines();
    anim->setBool(none, true);
    EXPECT_FALSE(log().takeLines().empty());
    // fire was left false above, so a true written through the invalid handle would show here.
    EXPECT_FALSE(anim->getBool(fire));
}

}  // namespace
