// Every preference key of the game, declared once with its type and its
// first-run default (0 where the first run writes none). Code reads and writes
// through these declarations: prefs.get(pref::XP), prefs.set(pref::Level, 3).
#pragma once

#include <string>

#include "engine/prefs/PrefKey.h"

namespace pref {

using IntKey = engine::PrefKey<int32_t>;
using FloatKey = engine::PrefKey<float>;
using StringKey = engine::PrefKey<std::string>;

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
inline constexpr engine::PrefKeyFamily<int32_t> Owned{"Owned", ""};
inline constexpr IntKey GameStartsNumber{"GameStartsNumber"};
inline constexpr IntKey CloudSaveFailed{"CloudSaveFailed"};

// Navigation between menus and stages.
inline constexpr IntKey isChallange{"isChallange"};
inline constexpr IntKey ActualLevel{"ActualLevel"};
inline constexpr StringKey ChoosedGun{"ChoosedGun", "Mlock 19"};
inline constexpr IntKey RandomSingleScene{"RandomSingleScene"};
inline constexpr StringKey SceneToOpen{"SceneToOpen"};

// Results. A stage's best rate: scene name + "BestScore".
inline constexpr engine::PrefKeyFamily<float> BestScore{"", "BestScore"};
inline constexpr FloatKey StageScore{"StageScore"};
inline constexpr IntKey ShotsFired{"ShotsFired"};
// A series stage's rate: "ScoreLevel" + the stage's number in the series (from 1).
inline constexpr engine::PrefKeyFamily<float> ScoreLevel{"ScoreLevel", ""};
inline constexpr FloatKey ChallangeScore{"ChallangeScore"};
// A stage's fastest time from the beep to the first shot, in seconds: scene name +
// "BestFirstShot"; 0 until the stage has been shot.
inline constexpr engine::PrefKeyFamily<float> BestFirstShot{"", "BestFirstShot"};

// Settings.
inline constexpr FloatKey MasterVolume{"MasterVolume"};
inline constexpr FloatKey MusicVolume{"MusicVolume"};
inline constexpr FloatKey GameSound{"GameSound"};
inline constexpr FloatKey LookSensitivity{"LookSensitivity", 5.0f};
inline constexpr FloatKey IronSightSensitivity{"IronSightSensitivity", 2.0f};
// 1: manual aiming with the aim buttons; 2: automatic sights.
inline constexpr IntKey AutoSights{"AutoSights", 1};

// The on-screen control layout. Positions: control name + "_X" / "_Y".
inline constexpr engine::PrefKeyFamily<float> PosX{"", "_X"};
inline constexpr engine::PrefKeyFamily<float> PosY{"", "_Y"};
// A control's size: its name in the layout editor + "Scale".
inline constexpr engine::PrefKeyFamily<float> ScaleOf{"", "Scale"};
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

// Desktop play with mouse and keyboard. The first run writes none of these.
// The controls: 0 never set (the mouse until the first touch on a touch
// screen, touch from then on), 1 touch, 2 mouse and keyboard.
inline constexpr IntKey ControlScheme{"ControlScheme"};
// The right mouse button: 0 never set or 1 aims while held, 2 each press
// raises or lowers the sights.
inline constexpr IntKey MouseAimToggle{"MouseAimToggle"};
// The centre dot where a shot from the hip goes: 0 never set or 2 shown, 1 hidden.
inline constexpr IntKey CentreDot{"CentreDot"};

// How each way of looking responds. The first run writes none of these, and
// unset they keep the plain response: no dead zone, a linear curve.
// Dead zones: finger or mouse movement in one frame, in screen pixels, that
// turns nothing; for the right stick a share of its travel, from 0 to 1.
inline constexpr FloatKey TouchLookDeadZone{"TouchLookDeadZone"};
inline constexpr FloatKey MouseLookDeadZone{"MouseLookDeadZone"};
inline constexpr FloatKey StickLookDeadZone{"StickLookDeadZone"};
// Curves: 0 never set or 1 linear, 2 accelerated.
inline constexpr IntKey TouchLookCurve{"TouchLookCurve"};
inline constexpr IntKey MouseLookCurve{"MouseLookCurve"};
inline constexpr IntKey StickLookCurve{"StickLookCurve"};

// The keyboard and mouse bindings of desktop play, one key per action: 0
// never set (the action's usual key), a key's code (engine::keys), or -1, -2,
// -3 for the left, right and middle mouse button.
inline constexpr IntKey BindFire{"BindFire"};
inline constexpr IntKey BindAim{"BindAim"};
inline constexpr IntKey BindReload{"BindReload"};
inline constexpr IntKey BindForward{"BindForward"};
inline constexpr IntKey BindBack{"BindBack"};
inline constexpr IntKey BindLeft{"BindLeft"};
inline constexpr IntKey BindRight{"BindRight"};
inline constexpr IntKey BindShooterReady{"BindShooterReady"};
inline constexpr IntKey BindEndStage{"BindEndStage"};

// The desktop window as the player left it: its size in window pixels (0
// never stored: the usual 1280 x 720), its position on the desktop (taken
// only once a size is stored), and 2 for fullscreen (0 never set or 1 a window).
inline constexpr IntKey WindowWidth{"WindowWidth"};
inline constexpr IntKey WindowHeight{"WindowHeight"};
inline constexpr IntKey WindowX{"WindowX"};
inline constexpr IntKey WindowY{"WindowY"};
inline constexpr IntKey WindowFullscreen{"WindowFullscreen"};

// Seeing and hearing. The first run writes none of these.
// Short texts near the clock for the sounds a player acts on: 0 never set or 1 off, 2 on.
inline constexpr IntKey Captions{"Captions"};
// The size of the HUD's texts and indicators (not the touch controls), from 0.75 to 1.5;
// 0 never set reads as 1.
inline constexpr FloatKey HudScale{"HudScale"};

// The colours of the paper targets' scoring zones (TargetPaletteSetting):
// 0 never set or the standard cardboard, 1 safe for red-green colour
// blindness, 2 safe for blue-yellow colour blindness. The first run writes none.
inline constexpr IntKey TargetPalette{"TargetPalette"};

}  // namespace pref
