// Level 1 on the private Xvfb, checked by coarse facts: at the start with the
// HUD and the fire button where the layout puts them and a range that is not
// blank, a shot at the middle paper target that leaves a mark where the
// camera looked, and the score panel over the range at the stage's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "tests/app/DisplaySupport.h"
#include "tests/app/DriverSession.h"

namespace {

const char* const kArm[] = {
    R"({"cmd": "load", "scene": "level 1"})",
    R"({"cmd": "frames", "n": 2})",
    R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})",
    R"({"cmd": "frames", "n": 3})",
    R"({"cmd": "tap", "path": "UI/HUD/ShooterReady"})",
    R"({"cmd": "seconds", "s": 10})",
    R"({"cmd": "set", "path": "#Guns/Mlock 19", "component": "Gun", "field": "gunSpread", "value": 0})",
    R"({"cmd": "set", "path": "Player", "component": "PlayerController", "field": "playerSpread", "value": 0})",
    R"({"cmd": "aim", "path": "Targets/Paper 2/Alpha"})",
};

struct Shot {
    apptest::Picture picture;
    std::string errors;
};

class StageScreenshot : public ::testing::Test {
protected:
    std::filesystem::path data;
    void SetUp() override {
        if (!apptest::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ASSERT_EQ(apptest::startDisplay(), "");
        // A first run to the menu writes the player's defaults, as a player's first start does.
        data = apptest::freshDataDir("stage_shots");
        std::vector<std::string> toMenu(60, R"({"cmd": "frames", "n": 10})");
        ASSERT_EQ(apptest::runDriver(toMenu, data).exitCode, 0);
    }
    void TearDown() override {
        if (!std::getenv("KEEP")) std::filesystem::remove_all(data);
    }

    // The picture after `first`, the arming script and then `more`.
    apptest::Picture shoot(const std::string& name, const std::vector<std::string>& more,
                           const std::vector<std::string>& first = {}) {
        auto drive = data / (name + ".jsonl");
        {
            std::ofstream f(drive);
            for (const std::string& line : first)
                f << line << '\n';
            for (const char* line : kArm)
                f << line << '\n';
            for (const std::string& line : more)
                f << line << '\n';
        }
        std::string file = (data / (name + ".png")).string(), errors, err;
        int code = apptest::runRangeday("SDL_AUDIODRIVER=dummy",
                                        "--data-dir '" + data.string() + "' --drive '" +
                                            drive.string() + "' --frames 1 --screenshot " + file,
                                        &errors);
        EXPECT_EQ(code, 0) << errors;
        apptest::Picture p;
        EXPECT_TRUE(apptest::readPng(file, &p, &err)) << err;
        return p;
    }
};

// Pixels from the top, as the file keeps them; the layout's rectangles are from the bottom.
const uint8_t* atLayout(const apptest::Picture& p, int x, int yFromBottom) {
    return p.at(x, p.height - 1 - yFromBottom);
}

int differing(const apptest::Picture& a, const apptest::Picture& b, int cx, int cy, int half) {
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90) ++n;
        }
    return n;
}

TEST_F(StageScreenshot, TheHudTheRangeAndAMarkWhereTheShotWent) {
    apptest::Picture before = shoot("before", {R"({"cmd": "frames", "n": 1})"});
    apptest::Picture after =
        shoot("after", {R"({"cmd": "tap", "path": "UI/HUD/Controlls/FireButtonR"})",
                        R"({"cmd": "frames", "n": 6})"});
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(after.width, 1280);
    // The right fire button: a red square at the bottom right (its lettering in the middle).
    for (const apptest::Picture* p : {&before, &after}) {
        const uint8_t* fire = atLayout(*p, 1075, 145);
        EXPECT_GT(fire[0], 150);
        EXPECT_LT(fire[1], 110);
        // The HUD's top bar, a blue-grey band across the top.
        const uint8_t* bar = p->at(640, 10);
        EXPECT_GT(bar[2], bar[0]);
    }
    // The range is a picture, not one colour: many colours across the middle.
    std::set<uint32_t> colours;
    for (int x = 0; x < 1280; x += 7)
        for (int y = 200; y < 520; y += 7) {
            const uint8_t* q = before.at(x, y);
            colours.insert(uint32_t(q[0] >> 3) << 10 | uint32_t(q[1] >> 3) << 5 | (q[2] >> 3));
        }
    EXPECT_GT(colours.size(), 40u);
    // The camera looked at the target's black middle; the paper bits the shot
    // threw out fly there for half a second (the gun kicks far below the middle).
    EXPECT_GE(differing(before, after, 640, 360, 12), 2) << "no mark where the shot went";
}

TEST_F(StageScreenshot, TheScorePanelCoversTheRangeAtTheEnd) {
    apptest::Picture panel =
        shoot("panel",
              {R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})",
               R"({"cmd": "frames", "n": 3})", R"({"cmd": "tap", "path": "UI/HUD/EndStageButton"})",
               R"({"cmd": "frames", "n": 2})"});
    ASSERT_EQ(panel.width, 1280);
    apptest::Picture range = shoot("range", {R"({"cmd": "frames", "n": 1})"});
    // The panel changes most of the middle of the screen.
    EXPECT_GT(differing(range, panel, 640, 360, 150), 150 * 150);
}

// With mouse and keyboard none of the touch controls covers the range, and a
// dot marks the middle; with touch every one of them is where the layout puts it.
TEST_F(StageScreenshot, TheMouseSchemeShowsNoTouchControlAndTheTouchSchemeAllOfThem) {
    auto scheme = [](int value) {
        return std::vector<std::string>{
            R"({"cmd": "prefs", "op": "set", "key": "ControlScheme", "type": "int", "value": )" +
            std::to_string(value) + "}"};
    };
    apptest::Picture touch = shoot("touch", {R"({"cmd": "frames", "n": 1})"}, scheme(1));
    apptest::Picture mouse = shoot("mouse", {R"({"cmd": "frames", "n": 1})"}, scheme(2));
    ASSERT_EQ(touch.width, 1280);
    ASSERT_EQ(mouse.width, 1280);
    // A spot of each touch control away from its lettering, in level 1's
    // first-run layout, from the top left.
    struct Control {
        const char* name;
        int x, y;
    };
    const Control controls[] = {{"FireButtonR", 1080, 450}, {"ReloadButtonR", 1150, 270},
                                {"FireButtonL", 380, 530},  {"ReloadButtonL", 50, 270},
                                {"LeftAim", 390, 390},      {"RunJoystick", 190, 530},
                                {"PauseButton", 1215, 15}};
    // The mean colour difference over a 17-pixel square: a red button on the
    // brown ground differs less than 90 in any one pixel, but all over it.
    auto meanDifference = [&](int cx, int cy) {
        int sum = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 8; x <= cx + 8; ++x) {
                const uint8_t *p = touch.at(x, y), *q = mouse.at(x, y);
                sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            }
        return sum / (17 * 17);
    };
    for (const Control& c : controls)
        EXPECT_GT(meanDifference(c.x, c.y), 50) << c.name << " shows in one scheme only";
    const uint8_t* fire = touch.at(1080, 450);
    EXPECT_GT(fire[0], 150) << "the touch scheme's fire button is red";
    const uint8_t* range = mouse.at(1080, 450);
    EXPECT_FALSE(range[0] > 150 && range[1] < 110) << "no fire button in the mouse scheme";
    // The centre dot: light on the target's black middle.
    const uint8_t* dot = mouse.at(640, 360);
    EXPECT_GT(dot[0] + dot[1] + dot[2], 3 * 180);
}

// The stage end opens the stats panel and the score panel together; the
// score panel lies over the stats panel and hides it wholly until its button
// is pressed: its rectangle looks the same as with the score panel alone.
TEST_F(StageScreenshot, TheScorePanelHidesTheStatsPanelBehindIt) {
    const std::string toLast =
        R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})";
    apptest::Picture both = shoot("both", {toLast, R"({"cmd": "frames", "n": 3})",
                                           R"({"cmd": "tap", "path": "UI/HUD/EndStageButton"})",
                                           R"({"cmd": "frames", "n": 2})"});
    apptest::Picture alone = shoot(
        "alone",
        {toLast, R"({"cmd": "frames", "n": 3})",
         R"({"cmd": "call", "path": "UI/HUD", "component": "ButtonManager", "op": "EnableScorePanel"})",
         R"({"cmd": "frames", "n": 2})"});
    ASSERT_EQ(both.width, 1280);
    ASSERT_EQ(alone.width, 1280);
    // Where the stats panel lies: 760 x 520 in the middle of the screen, covered by the
    // score panel and the shot-timer card beside it.
    int shown = 0;
    for (int y = 101; y < 619; ++y)
        for (int x = 261; x < 1019; ++x) {
            const uint8_t *p = both.at(x, y), *q = alone.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12) ++shown;
        }
    EXPECT_EQ(shown, 0) << "pixels of the stats panel show through the score panel";
}

}  // namespace
