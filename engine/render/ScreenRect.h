// A plain rectangle on the interface layer, drawn over the 3D view: the
// object's world x, y is the rectangle's centre in screen pixels of the
// 1280x720 logical screen (origin at the bottom left), size is its width and
// height, and the object's world scale scales it. Later siblings draw over
// earlier ones and children over their parent. The interface widgets draw
// through the same path.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Textures.h"

namespace engine {

class ScreenRect : public Component {
public:
    Vec2 size{100, 100};
    // Multiplies the texture; a is the opacity.
    Color color{1, 1, 1, 1};
    TextureId texture = TextureId::None;

    static void registerType(TypeBuilder<ScreenRect>& t);
};

}  // namespace engine
