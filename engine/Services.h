// The engine's services for a running game, headless: what the driver, the
// autoplay bot, the window and the game's tests all start from.
#pragma once

#include "engine/core/World.h"

namespace engine {

// Adds the screen (width x height pixels), device, application, sound
// (recording, no device), particles, animation, input, interface events and
// physics services. The preference store is added by whoever knows where
// the player's data lives.
void addHeadlessServices(World& world, int screenWidth = 1280, int screenHeight = 720);

}  // namespace engine
