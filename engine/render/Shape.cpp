// Registration of the shape component and the names of the shape kinds.
#include "engine/render/Shape.h"

#include "engine/render/TargetPalette.h"

namespace engine {

namespace {
// Translates shape kinds to and from their scene file names and registers the fields of Shape. The
// names stand in the order of ShapeKind's values, which serve as indexes. kShapeKindCount must
// match them: a larger count would leave null entries that the lookup then compares.
constexpr const char* kKindNames[kShapeKindCount] = {"box",   "sphere", "cylinder", "capsule",
                                                     "plane", "quad",   "bevelBox", "rod"};
}

const char* shapeKindName(ShapeKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

std::optional<ShapeKind> shapeKindByName(std::string_view name) {
    for (int i = 0; i < kShapeKindCount; ++i)
        if (name == kKindNames[i]) return static_cast<ShapeKind>(i);
    return std::nullopt;
}

std::string FieldTraits<ShapeKind>::readPlain(const Value& v, ShapeKind& out) {
    if (v.isString()) {
        // out is written only on a match, so a refused name leaves the old kind.
        if (auto k = shapeKindByName(v.asString())) {
            out = *k;
            return {};
        }
        std::string known;
        // Built from the table, so a new kind's name appears in the message by itself.
        for (const char* n : kKindNames)
            known += std::string(known.empty() ? "" : ", ") + n;
        return "unknown shape kind '" + v.asString() + "' (known: " + known + ")";
    }
    return detail::describeMismatch("a shape kind name", v);
}

void Shape::registerType(TypeBuilder<Shape>& t) {
    t.field("kind", &Shape::kind);
    t.field("color", &Shape::color);
    t.field("texture", &Shape::texture);
    t.field("tiling", &Shape::tiling);
    t.field("castShadows", &Shape::castShadows);
    // The upper bound follows the palette's slot count, now giving 0 to 3.
    t.field("paletteSlot", &Shape::paletteSlot, FieldRange{0, kPaletteSlotCount});
}
RD_REGISTER_COMPONENT(Shape)

}  // namespace engine
