// One player's play through the driver, for the online tests: a stage that scores and levels
// up, a rewarded video that pays for a gun, and a series to its finish; and the check that
// the cloud record mirrors the store.
#pragma once

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "tests/app/DriverScript.h"

namespace apptest {

inline const char* const kGun = "#Guns/Mlock 19";
inline const char* const kAlpha = "Targets/Paper 2/Alpha";  // 5 points, two scoring hits per target

// Every record variable that mirrors a preference key: the variable, the key, its type.
struct Mirror {
    const char* variable;
    const char* key;
    const char* type;
};
inline const Mirror kMirrors[] = {
    {"Cases", "Cases", "int"},
    {"Level", "Level", "int"},
    {"XP", "XP", "float"},
    {"NextLevelXP", "NextLevelXP", "float"},
    {"SkillPoints", "SkillPoints", "int"},
    {"AimAbility", "AimAbility", "float"},
    {"RunningAbility", "RunningAbility", "float"},
    {"PlayerSpread", "PlayerSpread", "float"},
    {"MovementSpeed", "MovementSpeed", "float"},
    {"TriggerSpeedAbility", "TriggerSpeedAbility", "float"},
    {"FireRate", "FireRate", "float"},
    {"Mlock19", "OwnedMlock 19", "int"},
    {"FeNa57", "OwnedFeNa 57", "int"},
    {"CR85", "OwnedCR 85", "int"},
    {"Predator", "OwnedPredator", "int"},
    {"Colt1911", "Owned1911", "int"},
};

// Where the answers of one play are in the run.
struct Play {
    std::pair<size_t, size_t> menu, series, back;
    size_t levelAfterHits = 0, casesBeforeVideo = 0, offer = 0, casesAfterVideo = 0;
    size_t weaponAfterBuy = 0, challengeScore = 0;
};

// The whole play of one launch: level 1 from 0.02 short of level 2, two scoring hits that
// level up, a skill point spent, the stage's shots as cases; then a series on the weapon
// screen, where the 25-case gun is too dear until a rewarded video is watched, and three
// stages, the first one scored, to the series total and its finish button.
inline Play play(Script& s) {
    Play p;
    p.menu = s.waitForScene(30);
    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [0, 0.95, 0]})");
    s.frames(3);
    s.tap("UI/HUD/ShooterReady");
    s.seconds(10);
    s.set(kGun, "Gun", "gunSpread", "0");
    s.set("Player", "PlayerController", "playerSpread", "0");
    s.set("Player", "PlayerController", "xp", "0.98");
    s.set(kAlpha, "TargetValues", "bonusRange", "1");
    s.add(std::string(R"({"cmd": "aim", "path": ")") + kAlpha + R"("})");
    s.tap("UI/HUD/Controlls/FireButtonR");
    s.seconds(1);
    s.tap("UI/HUD/Controlls/FireButtonR");
    s.seconds(1);
    // The first-run spread again: the menu restores a spread of exactly 0 to it.
    s.set("Player", "PlayerController", "playerSpread", "0.03");
    p.levelAfterHits = s.get("Player", "PlayerController", "level");
    s.add(R"({"cmd": "teleport", "path": "Player", "position": [-2, 0.95, 8]})");
    s.frames(3);
    s.tap("UI/HUD/EndStageButton");
    s.tap("UI/ScorePanel/Next");
    s.tap("UI/StatsPanel/Buttons/AimPlus");
    s.tap("UI/StatsPanel/Next");
    s.waitForScene(30);

    s.tap("MenuButtons/NewGame");
    s.frames(2);
    s.tap("Carousel/Next");
    p.casesBeforeVideo = s.pref("int", "Cases");
    s.tap("Guns/FeNa 57/Choose");
    p.offer = s.object("AdsManager/VideoOffer");
    s.add(R"({"cmd": "ads", "ready": {"rewardedVideo": true}, "outcome": "finished"})");
    s.tap("AdsManager/VideoOffer/Box/Watch");
    s.frames(5);
    p.casesAfterVideo = s.pref("int", "Cases");
    s.tap("Guns/FeNa 57/Choose");
    p.weaponAfterBuy = s.pref("string", "ChoosedGun");

    for (int i = 0; i < 3; ++i) {
        auto loaded = s.waitForScene(6);
        if (i == 0) p.series = loaded;
        s.frames(5);
        if (i == 0) {
            s.add(R"({"cmd": "teleport", "path": "Player", "to": "StartPosition"})");
            s.frames(3);
            s.tap("UI/HUD/ShooterReady");
            s.seconds(10);
            s.set("Player", "PlayerController", "score", "50");
            s.seconds(2);
        }
        s.call("UI/HUD", "ButtonManager", "EndRound");
        s.call("UI/HUD", "ButtonManager", "EnableScorePanel");
        s.call("UI/HUD", "ButtonManager", "ScorePanelNext");
        s.call("UI/HUD", "ButtonManager", "StatsPanelNext");
    }
    p.challengeScore = s.pref("float", "ChallangeScore");
    s.tap("UI/ChallangeResults/Finish");
    p.back = s.waitForScene(30);
    return p;
}

// Reads every mirrored key and the record; answers where the first key's answer is.
inline size_t readMirrors(Script& s, size_t* record) {
    size_t first = s.pref(kMirrors[0].type, kMirrors[0].key);
    for (size_t i = 1; i < std::size(kMirrors); ++i)
        s.pref(kMirrors[i].type, kMirrors[i].key);
    *record = s.add(R"({"cmd": "cloud", "op": "dump"})");
    return first;
}

inline double number(const engine::Value& v) {
    return v.isNumber() ? v.asNumber() : std::nan("");
}

inline void expectAllOk(const DriverRun& run, const Script& s) {
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < run.answers.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << error(run[i]);
}

// The play itself went as the player would see it, signed in or out.
inline void expectPlayed(const DriverRun& run, const Play& p) {
    EXPECT_TRUE(reached(run, p.menu, "MainMenu5"));
    EXPECT_EQ(field(run[p.levelAfterHits], "value").asInt(), 2) << "the hits levelled up";
    EXPECT_TRUE(field(run[p.offer], "active_self").asBool()) << "2 cases do not buy a 25-case gun";
    EXPECT_EQ(field(run[p.casesAfterVideo], "value").asInt(),
              field(run[p.casesBeforeVideo], "value").asInt() + 45)
        << "30 when the video starts, 15 when it is watched to the end";
    EXPECT_EQ(field(run[p.weaponAfterBuy], "value").asString(), "FeNa 57");
    std::string stage = field(run[p.series.second], "name").asString();
    EXPECT_EQ(stage.rfind("level ", 0), 0u) << "the bought gun opened a series stage: " << stage;
    EXPECT_GT(number(field(run[p.challengeScore], "value")), 0.0);
    EXPECT_TRUE(reached(run, p.back, "MainMenu5")) << "the finished series returns to the menu";
}

// Every mirrored variable of the record holds the store's value.
inline void expectMirrored(const DriverRun& run, size_t firstKey, size_t record) {
    const engine::Value& vars = field(run[record], "variables");
    ASSERT_TRUE(vars.isObject()) << "no record dump";
    for (size_t i = 0; i < std::size(kMirrors); ++i) {
        const engine::Value* inRecord = vars.find(kMirrors[i].variable);
        ASSERT_NE(inRecord, nullptr) << kMirrors[i].variable;
        EXPECT_FLOAT_EQ(static_cast<float>(number(*inRecord)),
                        static_cast<float>(number(field(run[firstKey + i], "value"))))
            << kMirrors[i].variable << " against \"" << kMirrors[i].key << "\"";
    }
}

}  // namespace apptest
