// The three target palettes. Lightness steps are large in the two palettes
// for colour-blind players (about 25 to 40 CIE L* between neighbours), and
// each zone has its own print, dots in the middle ring and stripes outside.
#include "engine/render/TargetPalette.h"

namespace engine {

namespace {

// Per palette, slots 1 (centre) to 3 (outer).
constexpr ZoneLook kLooks[kTargetPaletteCount][kPaletteSlotCount] = {
    // The range's cardboard, lighter towards the centre, each zone outlined.
    {{{0.96f, 0.87f, 0.68f, 1}, TextureId::Zone},
     {{0.88f, 0.77f, 0.57f, 1}, TextureId::Zone},
     {{0.80f, 0.68f, 0.48f, 1}, TextureId::Zone}},
    // Red and green look alike to these players; blue and yellow do not.
    {{{1.00f, 0.93f, 0.55f, 1}, TextureId::Zone},
     {{0.45f, 0.62f, 0.90f, 1}, TextureId::ZoneDots},
     {{0.12f, 0.20f, 0.45f, 1}, TextureId::ZoneStripes}},
    // Blue and yellow look alike to these players; red and cyan do not.
    {{{0.97f, 0.95f, 0.92f, 1}, TextureId::Zone},
     {{0.35f, 0.65f, 0.65f, 1}, TextureId::ZoneDots},
     {{0.50f, 0.08f, 0.10f, 1}, TextureId::ZoneStripes}},
};

constexpr const char* kTitles[kTargetPaletteCount] = {"STANDARD", "RED-GREEN", "BLUE-YELLOW"};

}  // namespace

ZoneLook zoneLook(TargetPaletteId palette, int slot) {
    if (slot < 1 || slot > kPaletteSlotCount) return {{1, 1, 1, 1}, TextureId::None};
    return kLooks[static_cast<int>(palette)][slot - 1];
}

const char* targetPaletteTitle(TargetPaletteId palette) {
    return kTitles[static_cast<int>(palette)];
}

std::optional<TargetPaletteId> targetPaletteFromIndex(int index) {
    if (index < 0 || index >= kTargetPaletteCount) return std::nullopt;
    return static_cast<TargetPaletteId>(index);
}

}  // namespace engine
