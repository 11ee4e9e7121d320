// Private to the desktop front-end: SDL events to the engine's input events,
// as pure functions so they can be checked with made-up events and no window.
#pragma once

#include <SDL.h>

#include "engine/desktop/InputEvents.h"
#include "engine/input/Input.h"
#include "engine/render/View.h"

namespace engine {

// The window the events come from: its size in the units SDL reports mouse
// positions in, the game's screen size, and where that screen sits in it.
struct EventWindow {
    int width = kLogicalScreenWidth;
    int height = kLogicalScreenHeight;
    Vec2 screen = kLogicalScreen;
    Letterbox box{};
    static EventWindow ofSize(int width, int height, Vec2 screen = kLogicalScreen) {
        return {width, height, screen, fitLogicalScreen(width, height, screen)};
    }
};

// The engine events for one SDL event (none for events the game does not use,
// and none for the mouse events SDL makes up from touches, whose touches are
// reported themselves).
InputEvents translateEvent(const SDL_Event& event, const EventWindow& window);

Key keyOfScancode(SDL_Scancode code);
// A controller axis's raw reading as the game's value: sticks from -1 to 1
// with y up, triggers from 0 to 1.
float padAxisValue(uint8_t axis, int16_t raw);

}  // namespace engine
