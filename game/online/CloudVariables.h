// The cloud record of the player's progress: its 17 variables, each declared
// once with its type and default, and the typed reads and writes the game's
// components make through them.
#pragma once

#include <cstdint>

#include "engine/online/CloudSave.h"

namespace engine {
class World;
}

namespace cloud {

struct IntVar {
    const char* name;
    int32_t defaultValue = 0;
};
struct FloatVar {
    const char* name;
    float defaultValue = 0;
};

inline constexpr IntVar Cases{"Cases"};
inline constexpr IntVar Mlock19{"Mlock19"};
inline constexpr IntVar FeNa57{"FeNa57"};
inline constexpr IntVar CR85{"CR85"};
inline constexpr IntVar Predator{"Predator"};
inline constexpr IntVar Level{"Level", 1};
inline constexpr FloatVar XP{"XP"};
inline constexpr FloatVar NextLevelXP{"NextLevelXP", 1.0f};
inline constexpr IntVar SkillPoints{"SkillPoints"};
inline constexpr FloatVar AimAbility{"AimAbility", 1.0f};
inline constexpr FloatVar RunningAbility{"RunningAbility", 1.0f};
// Unlike the preference store's first-run defaults (0.03 and 1.5), the
// record starts these two at 0; the first launch corrects them.
inline constexpr FloatVar PlayerSpread{"PlayerSpread"};
inline constexpr FloatVar MovementSpeed{"MovementSpeed", 3.0f};
inline constexpr FloatVar TriggerSpeedAbility{"TriggerSpeedAbility", 1.0f};
inline constexpr FloatVar FireRate{"FireRate"};
// Set to 5 when the first stage is completed; never copied back to the store.
inline constexpr IntVar GameStarts{"GameStarts"};
inline constexpr IntVar Colt1911{"Colt1911"};

// A gun's ownership variable by the gun's name ("Mlock 19", "FeNa 57",
// "CR 85", "Predator", "1911"); null for any other name.
const IntVar* ownershipOf(const char* gun);
// The five guns with their ownership variables, in the order the game checks them.
struct GunVar {
    const char* gun;
    const IntVar* var;
};
inline constexpr GunVar kGuns[] = {
    {"Mlock 19", &Mlock19},  {"FeNa 57", &FeNa57}, {"CR 85", &CR85},
    {"Predator", &Predator}, {"1911", &Colt1911},
};

// The world's cloud record, with all 17 variables declared (each key the
// same text as its name, the most recent write winning a conflict).
engine::CloudSave& record(engine::World& world);

int32_t get(engine::World& world, const IntVar& v);
float get(engine::World& world, const FloatVar& v);
void set(engine::World& world, const IntVar& v, int32_t value);
void set(engine::World& world, const FloatVar& v, float value);

// Whether the record holds a value of its own for the variable (not only its default).
bool holds(engine::World& world, const IntVar& v);
bool holds(engine::World& world, const FloatVar& v);

// Whether the local player is signed in to the games service now.
bool signedIn(engine::World& world);

}  // namespace cloud
