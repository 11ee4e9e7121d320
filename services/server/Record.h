// The player's cloud record as the server keeps it: 17 named variables, each an integer or a
// real, with the value it holds before anything was written.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace services {

enum class VarType { integer, real };

struct RecordVariable {
    std::string_view name;
    VarType type;
    double initial;
};

inline constexpr std::array<RecordVariable, 17> kRecordVariables{{
    {"Cases", VarType::integer, 0},
    {"Mlock19", VarType::integer, 0},
    {"FeNa57", VarType::integer, 0},
    {"CR85", VarType::integer, 0},
    {"Predator", VarType::integer, 0},
    {"Level", VarType::integer, 1},
    {"XP", VarType::real, 0.0},
    {"NextLevelXP", VarType::real, 1.0},
    {"SkillPoints", VarType::integer, 0},
    {"AimAbility", VarType::real, 1.0},
    {"RunningAbility", VarType::real, 1.0},
    {"PlayerSpread", VarType::real, 0.0},
    {"MovementSpeed", VarType::real, 3.0},
    {"TriggerSpeedAbility", VarType::real, 1.0},
    {"FireRate", VarType::real, 0.0},
    {"GameStarts", VarType::integer, 0},
    {"Colt1911", VarType::integer, 0},
}};

// The variable called `name`, or null for a name the record does not have.
inline const RecordVariable* findRecordVariable(std::string_view name) {
    for (const RecordVariable& v : kRecordVariables) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

// One variable's stored state: its value and when the writing machine wrote it (milliseconds
// since 1970 by that machine's clock). A variable never written has written_at 0.
struct RecordEntry {
    std::string_view name;
    double value;
    std::int64_t writtenAt;
};

}  // namespace services
