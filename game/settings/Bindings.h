// The actions of desktop play that the player can bind to another key or
// mouse button, each with its usual key and its own preference key. One
// code per action: a key's code (engine::keys) or kMouseLeft... for a mouse
// button. Escape is no binding: it opens the in-game menu and leaves a key
// capture, whatever else is bound.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/common/PrefKeys.h"

namespace engine {
class Input;
class PreferenceStore;
}  // namespace engine

namespace bindings {

enum class Action : uint8_t {
    Fire,
    Aim,
    Reload,
    Forward,
    Back,
    Left,
    Right,
    ShooterReady,
    EndStage,
};
inline constexpr size_t kActionCount = 9;

// Mouse buttons as binding codes.
inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;

struct ActionInfo {
    Action action;
    // The action's name in scenes and the driver ("Fire", "ShooterReady").
    const char* name;
    // What the settings screen calls it.
    const char* label;
    pref::IntKey key;
    int usual;
};

const std::array<ActionInfo, kActionCount>& actions();
const ActionInfo& info(Action a);
const ActionInfo* find(std::string_view name);

// Whether a code can be bound: the keys the game knows, or a mouse button; never Escape.
bool bindable(int code);
// The code bound to an action: the stored one, or the usual key where none is
// stored. A stored code that cannot be bound (a damaged store) gives the usual
// key and, when problem is given, a sentence naming the key and the value.
int bound(const engine::PreferenceStore& prefs, Action a, std::string* problem = nullptr);
// Binds code to the action. The action that had that code takes over the
// action's old one, so no action is left without a key; answers it (none
// when the code was free). A code that cannot be bound changes nothing.
std::optional<Action> rebind(engine::PreferenceStore& prefs, Action a, int code);
// Every action back on its usual key (the binding keys deleted).
void resetAll(engine::PreferenceStore& prefs);

// What the settings screen shows for a code: "W", "SPACE", "LEFT MOUSE".
std::string codeName(int code);

// The code held, pressed or released in this frame's input.
bool held(const engine::Input& in, int code);
bool pressed(const engine::Input& in, int code);
bool released(const engine::Input& in, int code);
// The first bindable key or mouse button pressed in this frame; none without one.
std::optional<int> pressedCode(const engine::Input& in);

}  // namespace bindings
