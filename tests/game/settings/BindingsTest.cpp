// The desktop bindings: the usual keys, a taken key swapped rather than lost,
// what cannot be bound, a damaged stored value, and the names the screen shows.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/settings/Bindings.h"

namespace {

using bindings::Action;
namespace keys = engine::keys;

// Checks the functions that map game actions to key and mouse button codes, using a store held in
// memory and no scene. Reading falls back to the usual key when nothing usable is stored, and
// rebinding writes a key named after the action, such as BindFire. A rebind onto a taken code
// swaps the two actions and returns the one that had to give way, so later steps in a test depend
// on the bindings left by earlier ones. The last test feeds an Input by hand, frame by frame.
class BindingsTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::inMemory();
    // Members are initialised in the order they are declared, so the store has to stay above this
    // reference to it.
    engine::PreferenceStore& p = *store;
    int bound(Action a) { return bindings::bound(p, a); }
};

TEST_F(BindingsTest, UnsetEveryActionHasItsUsualKeyAndNoTwoShareOne) {
    const std::pair<Action, int> usual[] = {
        {Action::Fire, bindings::kMouseLeft},
        {Action::Aim, bindings::kMouseRight},
        {Action::Reload, keys::kR},
        {Action::Forward, keys::kW},
        {Action::Back, keys::kS},
        {Action::Left, keys::kA},
        {Action::Right, keys::kD},
        {Action::ShooterReady, keys::kF},
        {Action::EndStage, keys::kE},
    };
    for (auto [a, code] : usual)
        EXPECT_EQ(bound(a), code) << bindings::info(a).name;
    EXPECT_TRUE(p.entries().empty()) << "reading binds nothing";
}

TEST_F(BindingsTest, AKeyTakenByAnotherActionSwapsOverAndAFreeOneDoesNot) {
    EXPECT_EQ(bindings::rebind(p, Action::Fire, keys::kJ), std::nullopt);
    EXPECT_EQ(bound(Action::Fire), keys::kJ);
    EXPECT_EQ(p.getInt("BindFire"), keys::kJ);

    // W belongs to Forward: Forward takes Reload's old R.
    EXPECT_EQ(bindings::rebind(p, Action::Reload, keys::kW), Action::Forward);
    EXPECT_EQ(bound(Action::Reload), keys::kW);
    EXPECT_EQ(bound(Action::Forward), keys::kR);
    // The left mouse button, now free, goes back to firing with no swap.
    EXPECT_EQ(bindings::rebind(p, Action::Aim, bindings::kMouseLeft), std::nullopt);
    EXPECT_EQ(bound(Action::Aim), bindings::kMouseLeft);
    // Aim holds the left button at this point and Fire holds J, so the swap gives Fire the button
    // and hands J to Aim.
    EXPECT_EQ(bindings::rebind(p, Action::Fire, bindings::kMouseLeft), Action::Aim);
    EXPECT_EQ(bound(Action::Aim), keys::kJ);

    bindings::resetAll(p);
    EXPECT_EQ(bound(Action::Reload), keys::kR);
    // The reset removes the stored keys and does not write the usual codes, so a reset store reads
    // like one never set.
    EXPECT_FALSE(p.hasKey("BindForward"));
}

TEST_F(BindingsTest, EscapeAndUnknownCodesAreRefusedAndChangeNothing) {
    // A plain success with no swap also returns nullopt, so the empty store checked below is what
    // proves the refusal.
    for (int code : {keys::kEscape, 0, -4, 5000, 200})
        EXPECT_EQ(bindings::rebind(p, Action::Fire, code), std::nullopt) << code;
    EXPECT_TRUE(p.entries().empty());
    EXPECT_FALSE(bindings::bindable(keys::kEscape));
    EXPECT_TRUE(bindings::bindable(keys::kSpace));
}

TEST_F(BindingsTest, ADamagedStoredValueFallsBackToTheUsualKeyAndSaysWhichKeyHeldWhat) {
    p.setInt("BindReload", 99999);
    std::string problem;
    // The third argument is optional and receives a description of the bad value, while the return
    // value is still a key that works.
    EXPECT_EQ(bindings::bound(p, Action::Reload, &problem), keys::kR);
    EXPECT_NE(problem.find("\"BindReload\""), std::string::npos) << problem;
    EXPECT_NE(problem.find("99999"), std::string::npos) << problem;
    EXPECT_EQ(p.getInt("BindReload"), 99999) << "the stored value is left for the player to see";
}

TEST_F(BindingsTest, TheScreenNamesKeysAndButtonsInCapitals) {
    const std::pair<int, const char*> names[] = {
        {keys::kW, "W"},
        {keys::k7, "7"},
        {keys::kSpace, "SPACE"},
        {keys::kLeftShift, "LEFT SHIFT"},
        {keys::kUpArrow, "UP"},
        {283, "F2"},
        {bindings::kMouseLeft, "LEFT MOUSE"},
        {bindings::kMouseMiddle, "MIDDLE MOUSE"},
    };
    for (auto [code, name] : names)
        EXPECT_EQ(bindings::codeName(code), name) << code;
}

TEST_F(BindingsTest, TheFramesPressesAreReadForKeysAndMouseButtonsAlike) {
    engine::Input in;
    in.setKey(keys::kJ, true);
    in.setMouseButton(engine::kMouseRight, true);
    // Both are put down before the frame begins, so frame 1 is the first to see them and counts
    // them as pressed.
    in.beginFrame(1);
    EXPECT_TRUE(bindings::pressed(in, keys::kJ));
    EXPECT_TRUE(bindings::held(in, bindings::kMouseRight));
    EXPECT_EQ(bindings::pressedCode(in), keys::kJ) << "keys come before mouse buttons";
    // Only J is let go. The mouse button stays down through frame 2, so it is held but no longer
    // counts as a new press.
    in.setKey(keys::kJ, false);
    in.beginFrame(2);
    EXPECT_TRUE(bindings::released(in, keys::kJ));
    EXPECT_FALSE(bindings::pressed(in, bindings::kMouseRight)) << "held, not pressed again";
    EXPECT_EQ(bindings::pressedCode(in), std::nullopt);
}

}  // namespace
