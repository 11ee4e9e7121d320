// The size of the game's screen in pixels, shared by the cameras (picking and
// projection) and the interface input (touch positions). The desktop front-end
// sets it from its window; headless it stays at the default or what the test
// or driver sets.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Screen : public Service {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // Pixels; the origin of screen positions is the bottom left.
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Width over height.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    // Both sides must be at least one pixel; otherwise nothing changes and the
    // answer is false, with the reason logged. Allowed at any time; cameras
    // read the size whenever they project.
    bool setSize(int width, int height);

    // The screen size of a world: its Screen service, or the default size when it has none.
    static Vec2 sizeOf(const World& world);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace engine
