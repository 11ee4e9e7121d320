// A coloured rectangle on the screen, optionally showing a picture.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Image : public Widget {
public:
    // Tint and opacity; fades change the alpha from frame to frame. Default opaque white.
    Color color{1, 1, 1, 1};
    // The picture's name under assets/ (the renderer's business); empty: a plain rectangle.
    std::string sprite;

    // Adds "color" and "sprite".
    Value state() const override;

    static void registerType(TypeBuilder<Image>& t);
};

}  // namespace engine
