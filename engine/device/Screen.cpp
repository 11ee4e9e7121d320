// The screen size holder.
#include "engine/device/Screen.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool Screen::setSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused call such as 0 x 720 leaves the
    // old pair whole, and aspect() never has a zero height to divide by.
    if (width < 1 || height < 1) {
        log().warning("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                      " refused: both sides must be at least one pixel");
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

Vec2 Screen::sizeOf(const World& world) {
    if (const Screen* s = world.service<Screen>()) return s->size();
    return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
}

}  // namespace engine
