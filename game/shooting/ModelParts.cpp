// Model parts as child objects with one shape each.
#include "game/shooting/ModelParts.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Meshes.h"

namespace {

// Builds models out of child objects, one shape each. Every part goes through group, which creates
// the object and places it under its parent, and add then gives it scale, shape and colour. The
// rod and slab calls turn two end points into a centre, a length and a rotation, and hand those to
// add. The running triangle total therefore grows in add alone. The triangle count of each shape
// kind is measured once, on first use, by making its mesh, and looked up afterwards.
int trianglesOf(engine::ShapeKind kind) {
    static const std::array<int, engine::kShapeKindCount> counts = [] {
        std::array<int, engine::kShapeKindCount> c{};
        for (int k = 0; k < engine::kShapeKindCount; ++k)
            c[static_cast<size_t>(k)] =
                engine::makeMesh(static_cast<engine::ShapeKind>(k)).triangleCount();
        return c;
    }();
    return counts[static_cast<size_t>(kind)];
}

// A turn that lays a part's z axis along dir, its y axis leaning to up.
engine::Quat along(engine::Vec3 dir, engine::Vec3 up) {
    engine::Vec3 f = dir.normalized();
    // Within about 8 degrees of up (cosine above 0.99) the two directions no longer fix a roll, so
    // x stands in. An upright rod, with dir and up both along y, takes this path.
    if (std::abs(engine::dot(f, up.normalized())) > 0.99f) up = {1, 0, 0};
    return engine::Quat::lookRotation(f, up);
}

}  // namespace

// Clamping keeps a brightened channel in range: 0.9 at factor 1.3 gives 1.17, stored as 1.
engine::Color shade(engine::Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

engine::Transform& ModelParts::group(engine::Transform& parent, std::string name, engine::Vec3 at,
                                     engine::Quat turn) {
    engine::GameObject* o = parent.gameObject().world().createObject(std::move(name), &parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalRotation(turn);
    return o->transform();
}

engine::Transform& ModelParts::add(engine::Transform& parent, std::string name,
                                   engine::ShapeKind kind, engine::Color color, engine::Vec3 centre,
                                   engine::Vec3 size, engine::Quat turn) {
    engine::Transform& t = group(parent, std::move(name), centre, turn);
    // The scale goes on the shape's own object; a bare group sets none.
    t.setLocalScale(size);
    auto* s = t.gameObject().addComponent<engine::Shape>();
    s->kind = kind;
    s->color = color;
    s->castShadows = castShadows_;
    triangles_ += trianglesOf(kind);
    return t;
}

engine::Transform& ModelParts::rod(engine::Transform& parent, std::string name, engine::Vec3 a,
                                   engine::Vec3 b, float diameter, engine::Color color) {
    engine::Vec3 d = b - a;
    // The extra 0.6 of the diameter is split between both ends: a 0.016 span at diameter 0.0095
    // becomes 0.0217 long.
    return add(parent, std::move(name), engine::ShapeKind::Rod, color, (a + b) * 0.5f,
               {diameter, diameter, d.length() + diameter * 0.6f}, along(d, {0, 1, 0}));
}

engine::Transform& ModelParts::slab(engine::Transform& parent, std::string name, engine::Vec3 a,
                                    engine::Vec3 b, float width, float thickness,
                                    engine::Vec3 thicknessAxis, engine::Color color) {
    engine::Vec3 d = b - a;
    // The smaller cross dimension sets the overrun, so a wide, thin slab does not reach far past
    // its ends.
    return add(parent, std::move(name), engine::ShapeKind::Rod, color, (a + b) * 0.5f,
               {width, thickness, d.length() + std::min(width, thickness) * 0.6f},
               along(d, thicknessAxis));
}
