// Calls into parts of the game that live on their own objects and are not in
// every scene. The cloud save, the advertisements and the hints are reached by
// the registered names of their operations; the challenge series and the
// loading screen are found by their tag or name and called directly. Where the
// object or the component is missing the call is skipped, and a call that fails is logged.
#pragma once

#include "engine/core/Value.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace partners {

// Calls op (with an optional argument) on the component of that registered type on the first
// object with that tag.
void callIfPresent(engine::World& w, const char* tag, const char* type, const char* op,
                   const engine::Value* arg = nullptr);
// The same on a given object.
void callOn(engine::GameObject& o, const char* type, const char* op,
            const engine::Value* arg = nullptr);
// Tells the cloud save (tagged "GameService") of a changed value.
void cloud(engine::World& w, const char* op, engine::Value arg);
// The two below are the menus' own, defined with them (game/menus/MenuPartners.cpp).
// The number of stages of the challenge series (tagged "ChallengeGenerator"), or 0 without one.
int numberOfStages(engine::World& w);
// The tutorial goes through the loading screen of the kept loader ("LoadUI").
void openTutorial(engine::World& w);

}  // namespace partners
