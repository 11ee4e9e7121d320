// Declares the cloud record's variables on first use.
#include "game/online/CloudVariables.h"

#include <cstring>

#include "engine/online/OnlineServices.h"

namespace cloud {

namespace {

// The overloads pick the cloud type from the variable's struct, so a default value and its
// declared type cannot disagree.
void declare(engine::CloudSave& c, const IntVar& v) {
    c.declare({v.name, v.name, engine::CloudVariableType::Int, v.defaultValue,
               engine::CloudConflictPolicy::MostRecentWins});
}
void declare(engine::CloudSave& c, const FloatVar& v) {
    c.declare({v.name, v.name, engine::CloudVariableType::Float, v.defaultValue,
               engine::CloudConflictPolicy::MostRecentWins});
}

}  // namespace

const IntVar* ownershipOf(const char* gun) {
    for (const GunVar& g : kGuns)
        if (std::strcmp(g.gun, gun) == 0) return g.var;
    return nullptr;
}

engine::CloudSave& record(engine::World& world) {
    engine::CloudSave& c = engine::online(world).cloud();
    // Declaring again is free, and a backend swapped in by a test starts empty.
    if (c.variables().size() < 17) {
        // The 17 in the test above has to equal the number of declarations here. With one fewer,
        // the block would run on every access; with one more, a record already holding 17 would
        // never receive the new one.
        declare(c, Cases);
        declare(c, Mlock19);
        declare(c, FeNa57);
        declare(c, CR85);
        declare(c, Predator);
        declare(c, Level);
        declare(c, XP);
        declare(c, NextLevelXP);
        declare(c, SkillPoints);
        declare(c, AimAbility);
        declare(c, RunningAbility);
        declare(c, PlayerSpread);
        declare(c, MovementSpeed);
        declare(c, TriggerSpeedAbility);
        declare(c, FireRate);
        declare(c, GameStarts);
        declare(c, Colt1911);
    }
    return c;
}

int32_t get(engine::World& world, const IntVar& v) {
    // Reads and writes go through record, which makes sure the variable is declared before it is
    // used.
    return record(world).getInt(v.name);
}
float get(engine::World& world, const FloatVar& v) {
    return record(world).getFloat(v.name);
}
void set(engine::World& world, const IntVar& v, int32_t value) {
    record(world).setInt(v.name, value);
}
void set(engine::World& world, const FloatVar& v, float value) {
    record(world).setFloat(v.name, value);
}

bool holds(engine::World& world, const IntVar& v) {
    // Tells a stored value that happens to equal the default from one that was never written,
    // which get cannot do.
    return record(world).holds(v.name);
}
bool holds(engine::World& world, const FloatVar& v) {
    return record(world).holds(v.name);
}

bool signedIn(engine::World& world) {
    // Asked anew on every call, so a sign-in or sign-out takes effect at the next check.
    return engine::online(world).games().isSignedIn();
}

}  // namespace cloud
