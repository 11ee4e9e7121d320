// What each graphics quality level draws: how sharp the range is, how smooth
// its edges are, how many particles an impact throws and how fine the sun's
// shadows are. The renderer reads
// it every frame, so a new level shows in the very next picture.
#pragma once

namespace engine {

struct RenderQuality {
    // Share of the screen's width and height at which the 3D view is drawn
    // (0.5 to 1); the interface is always drawn at full resolution.
    float renderScale = 1;
    // Multisampled anti-aliasing samples per pixel; 0 is none.
    int msaaSamples = 0;
    // Share of each playing effect's sprites drawn, 0 to 1; every effect
    // keeps at least one.
    float particleShare = 1;
    // Texels along each side of the sun's shadow map; 0 draws no shadows.
    int shadowMapSize = 0;

    constexpr bool operator==(const RenderQuality&) const = default;
};

// The drawing of a quality level as Device numbers them (0 fastest to 6
// high); levels outside are clamped.
RenderQuality renderQualityFor(int level);

}  // namespace engine
