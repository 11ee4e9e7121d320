// The range's surface images, made in code at start-up so the game ships no
// image files: the paper target face, white and black paper, steel, wood,
// concrete, dirt ground and sky, the range's dressing (gravel, berms, planks,
// painted steel, cardboard, block walls), the printed scoring zones and the
// marks shots leave. Shapes and screen rects name them in scene
// files ("target", "paper", ...); an empty name means no texture (plain colour).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Registry.h"

namespace engine {

enum class TextureId : uint8_t {
    None,
    Target,        // "target": white paper with the scoring rings, black centre zones
    Paper,         // "paper": plain white paper
    BlackPaper,    // "blackPaper": black paper, for pasters and backers
    Steel,         // "steel": brushed grey steel plate
    Wood,          // "wood": light wood with grain running along u
    Concrete,      // "concrete": speckled grey
    Dirt,          // "dirt": brown ground with pebbles
    Sky,           // "sky": blue with soft clouds, bright at the horizon (v = 0)
    Circle,        // "circle": a white disc on transparent ground (joystick knobs, dots)
    Gravel,        // "gravel": grey-brown stones packed on dirt, the range floor
    Berm,          // "berm": packed earth with tufts of dry grass
    Planks,        // "planks": rough boards running along u, with dark gaps and nails
    PaintedSteel,  // "paintedSteel": white-painted steel, chipped and splashed grey
    Cardboard,     // "cardboard": brown corrugated board (target backers)
    Blocks,        // "blocks": a wall of concrete blocks in running bond, four by eight
    // Printed scoring zones, each with a dark outline at the face's edge; seen
    // once across a zone, so they do not tile.
    Zone,         // "zone": plain print
    ZoneDots,     // "zoneDots": dotted print
    ZoneStripes,  // "zoneStripes": diagonal stripes
    // Marks shots leave; transparent round them, drawn with holes cut out.
    Hole,    // "hole": a dark hole with a torn light rim
    Splash,  // "splash": the grey star of lead a bullet leaves on steel
};
inline constexpr int kTextureCount = 21;

// Whether a texture repeats seamlessly when tiled.
bool textureTiles(TextureId id);
// Whether a texture's transparent pixels are cut out of the shapes it is on.
bool textureCutsOut(TextureId id);

// The scene-file name of a texture ("" for None).
const char* textureName(TextureId id);
std::optional<TextureId> textureByName(std::string_view name);

// An image in 8-bit RGBA, rows from the bottom (v = 0) up, as OpenGL takes them.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Colour of a pixel as 0..255 components.
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4];
    }
};

// Makes the image of a texture; the same every time (no shared random state).
// The images tile seamlessly (except the target face, sky and circle, which
// are meant to be seen once). None is a single white pixel.
TextureImage makeTexture(TextureId id);

// The paper target's scoring rings: the ring number (10 at the centre down to
// 1 at the edge) at a point given in target-face coordinates from -1 to 1 (the
// face's edge is at radius 1); 0 off the rings. The image and the game's
// scoring share these radii.
int targetRingAt(float x, float y);
// Outer radius of ring n (1..10), as a fraction of the face's half width.
float targetRingRadius(int ring);

template <>
struct FieldTraits<TextureId> {
    static const char* typeName() { return "texture"; }
    static std::string readPlain(const Value& v, TextureId& out);
    static std::string read(const Value& v, TextureId& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(TextureId id, ResolveContext&) { return Value(textureName(id)); }
};

}  // namespace engine
