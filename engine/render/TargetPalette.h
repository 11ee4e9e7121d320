// The colours of the paper targets' scoring zones, chosen by the player: the
// range's usual cardboard tones, or one of two palettes for players with
// colour-vision deficiencies. In those, neighbouring zones differ strongly in
// lightness and each zone carries its own printed pattern, so a zone never has
// to be told apart by hue alone. A shape takes its zone's look from the
// palette when its paletteSlot is set (Shape.h); the renderer asks this
// service every frame, so a change shows in the next picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/World.h"
#include "engine/render/Textures.h"

namespace engine {

enum class TargetPaletteId : uint8_t {
    Standard,    // cardboard tones, lighter towards the centre
    RedGreen,    // for protanopia and deuteranopia: blues to pale yellow
    BlueYellow,  // for tritanopia: dark red to near white
};
inline constexpr int kTargetPaletteCount = 3;
// Slots 1 (the centre zone) to kPaletteSlotCount (the outermost); 0 is none.
inline constexpr int kPaletteSlotCount = 3;

// What a scoring zone looks like in a palette: a colour that multiplies a
// printed texture (a pattern with the zone's outline).
struct ZoneLook {
    Color color;
    TextureId texture;
};

// The look of slot 1..kPaletteSlotCount in a palette; slots outside keep
// nothing (white, no texture).
ZoneLook zoneLook(TargetPaletteId palette, int slot);
// "STANDARD", "RED-GREEN", "BLUE-YELLOW": what the settings screen shows.
const char* targetPaletteTitle(TargetPaletteId palette);
// The palette stored under a number (0 to count - 1); nothing for others.
std::optional<TargetPaletteId> targetPaletteFromIndex(int index);

class TargetPalette : public Service {
public:
    TargetPaletteId palette() const { return palette_; }
    void setPalette(TargetPaletteId p) { palette_ = p; }

private:
    TargetPaletteId palette_ = TargetPaletteId::Standard;
};

}  // namespace engine
