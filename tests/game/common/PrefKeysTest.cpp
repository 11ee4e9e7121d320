// The keys the game builds from parts keep the names stored in players' files.
#include <gtest/gtest.h>

#include <string>

#include "game/common/PrefKeys.h"

namespace {

TEST(PrefKeys, KeysBuiltFromPartsKeepTheirStoredNames) {
    struct Case {
        std::string built;
        std::string stored;
    };
    const Case cases[] = {
        {pref::Owned("Mlock 19").name, "OwnedMlock 19"},
        {pref::BestScore("level 1").name, "level 1BestScore"},
        {pref::ScoreLevel(1).name, "ScoreLevel1"},
        {pref::ScoreLevel(10).name, "ScoreLevel10"},
        {pref::PosX("RightFire").name, "RightFire_X"},
        {pref::PosY("Joystick").name, "Joystick_Y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.stored);
}

}  // namespace
