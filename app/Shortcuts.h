// The keyboard and mouse shortcuts of the desktop window: W A S D walk (the
// walking joystick's override while held), Space fires, R reloads, the right
// mouse button raises or lowers the sights and Escape opens the in-game menu
// (and steps back out of it, through the options panel when that is open).
// Each press clicks the on-screen button it stands for, so the same handler
// runs as for a finger on the button.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/desktop/InputEvents.h"

namespace app {

enum class ShortcutPress { None, Fire, Reload, Aim, Menu };

class Shortcuts {
public:
    // One window event: the button press it stands for, if any; walking keys
    // are remembered while they are held. Key repeats press nothing.
    ShortcutPress handle(const engine::InputEvent& e);
    // The walking direction of the held keys, -1 to 1 on each axis (x right, y forward).
    engine::Vec2 walk() const;

    // The frame's events, before the world steps: sets or clears the walking
    // joystick's override and clicks the buttons pressed.
    void apply(const std::vector<engine::InputEvent>& events, engine::World& world);

    // The on-screen button a press clicks in the stage's interface, the one on
    // the right first and the left one when the right is hidden.
    static std::vector<std::string_view> buttonsFor(ShortcutPress press);

private:
    bool forward_ = false, back_ = false, left_ = false, right_ = false;
    // The walking keys drove the joystick last frame, so letting go clears it.
    bool walking_ = false;
};

}  // namespace app
