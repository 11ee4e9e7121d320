// A visible solid: one of the engine's unit primitives, placed by its object's
// world position, rotation and scale, with a colour and an optional texture.
//
// Unit sizes (before the object's scale), matching the primitives level
// designers know from other engines:
//   box       1 x 1 x 1, centred on the object
//   sphere    diameter 1
//   cylinder  height 2 along y, diameter 1
//   capsule   height 2 along y (half spheres included), diameter 1
//   plane     10 x 10 on the x-z plane, facing up (+y)
//   quad      1 x 1 on the x-y plane, facing the viewer who looks along +z
//             (its visible side faces -z)
//   bevelBox  1 x 1 x 1 like the box, its four edges along z cut off at 45
//             degrees (28 triangles)
//   rod       length 1 along z, diameter 1, eight-sided with rounded ends
//             (64 triangles), for fingers, pins and barrels
// The bevelBox and the rod lie along z, so a rotation that looks along a
// direction lays them on it. Both are light enough for the dozens of parts of
// a gun and the hands that hold it.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/render/Textures.h"

namespace engine {

enum class ShapeKind : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, BevelBox, Rod };
inline constexpr int kShapeKindCount = 8;

// "box", "sphere", ... as scene files write them.
const char* shapeKindName(ShapeKind kind);
std::optional<ShapeKind> shapeKindByName(std::string_view name);

class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    // Multiplies the texture; a = opacity is kept for later, shapes draw opaque.
    Color color{1, 1, 1, 1};
    TextureId texture = TextureId::None;
    // How many times the texture repeats across each unit of the mesh's uv
    // range. Negative values instead give the metres one repeat spans on each
    // face (u, v), whatever the shape's scale: [-1.6, -1.6] lays 1.6 m squares.
    Vec2 tiling{1, 1};
    // Whether the shape darkens what lies behind it from the sun. Off for
    // the ground and what lies flat on it, which only receive shadows.
    bool castShadows = true;
    // A paper target's scoring zone: 1 (the centre) to 3 (the outermost)
    // take their colour and print from the player's target palette
    // (TargetPalette.h) instead of color and texture; 0 keeps them.
    int paletteSlot = 0;

    static void registerType(TypeBuilder<Shape>& t);
};

// Shape kinds are written by name in scene files; an unknown name is refused
// with the list of the known ones.
template <>
struct FieldTraits<ShapeKind> {
    static const char* typeName() { return "shape kind"; }
    static std::string readPlain(const Value& v, ShapeKind& out);
    static std::string read(const Value& v, ShapeKind& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(ShapeKind k, ResolveContext&) { return Value(shapeKindName(k)); }
};

}  // namespace engine
