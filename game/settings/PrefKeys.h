// Every preference key of the game, declared once with its type and its
// first-run default (0 where the first run writes none).
#pragma once

#include <string>

namespace pref {

struct IntKey {
    const char* name;
    int firstRun = 0;
};
struct FloatKey {
    const char* name;
    float firstRun = 0;
};
struct StringKey {
    const char* name;
    const char* firstRun = "";
};

// Player profile.
inline constexpr FloatKey XP{"XP"};
inline constexpr IntKey Level{"Level", 1};
inline constexpr FloatKey NextLevelXP{"NextLevelXP", 1.0f};
inline constexpr IntKey SkillPoints{"SkillPoints"};
inline constexpr FloatKey AimAbility{"AimAbility", 1.0f};
inline constexpr FloatKey PlayerSpread{"PlayerSpread", 0.03f};
inline constexpr FloatKey RunningAbility{"RunningAbility", 1.0f};
inline constexpr FloatKey MovementSpeed{"MovementSpeed", 3.0f};
inline constexpr FloatKey TriggerSpeedAbility{"TriggerSpeedAbility", 1.0f};
inline constexpr FloatKey FireRate{"FireRate", 1.5f};
inline constexpr IntKey Cases{"Cases"};
// "Owned" + gun name: greater than 0 once the gun is bought or claimed.
inline std::string owned(const std::string& gun) {
    return "Owned" + gun;
}
inline constexpr IntKey GameStartsNumber{"GameStartsNumber"};
inline constexpr IntKey CloudSaveFailed{"CloudSaveFailed"};

// Navigation between menus and stages.
inline constexpr IntKey isChallange{"isChallange"};
inline constexpr IntKey ActualLevel{"ActualLevel"};
inline constexpr StringKey ChoosedGun{"ChoosedGun", "Mlock 19"};
inline constexpr IntKey RandomSingleScene{"RandomSingleScene"};
inline constexpr StringKey SceneToOpen{"SceneToOpen"};

// Results.
inline std::string bestScore(const std::string& scene) {
    return scene + "BestScore";
}
inline constexpr FloatKey StageScore{"StageScore"};
inline constexpr IntKey ShotsFired{"ShotsFired"};
inline std::string scoreLevel(int n) {
    return "ScoreLevel" + std::to_string(n);
}
inline constexpr FloatKey ChallangeScore{"ChallangeScore"};

// Settings.
inline constexpr FloatKey MasterVolume{"MasterVolume"};
inline constexpr FloatKey MusicVolume{"MusicVolume"};
inline constexpr FloatKey GameSound{"GameSound"};
inline constexpr FloatKey LookSensitivity{"LookSensitivity", 5.0f};
inline constexpr FloatKey IronSightSensitivity{"IronSightSensitivity", 2.0f};
// 1: manual aiming with the aim buttons; 2: automatic sights.
inline constexpr IntKey AutoSights{"AutoSights", 1};

// The on-screen control layout. Positions: control name + "_X" / "_Y".
inline std::string posX(const char* control) {
    return std::string(control) + "_X";
}
inline std::string posY(const char* control) {
    return std::string(control) + "_Y";
}
inline constexpr FloatKey FireRightScale{"FireRightScale", 1.0f};
inline constexpr FloatKey ReloadRightScale{"ReloadRightScale", 1.0f};
inline constexpr FloatKey FireLeftScale{"FireLeftScale", 1.0f};
inline constexpr FloatKey ReloadLeftScale{"ReloadLeftScale", 1.0f};
inline constexpr FloatKey JoystickScale{"JoystickScale", 1.0f};
inline constexpr FloatKey HandleScale{"HandleScale", 1.0f};
inline constexpr FloatKey AimRightScale{"AimRightScale", 1.0f};
inline constexpr FloatKey AimLeftScale{"AimLeftScale", 1.0f};
// 0 never set, 1 hidden, 2 shown.
inline constexpr IntKey RightFireButtEnable{"RightFireButtEnable"};
inline constexpr IntKey RightReloadButtEnable{"RightReloadButtEnable"};
inline constexpr IntKey RightAimButtEnable{"RightAimButtEnable"};

}  // namespace pref
