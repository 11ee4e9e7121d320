// Puts together a model from the engine's unit shapes: each part is a child
// object with one shape, placed by its centre, size and turn. Used for the
// guns and the hands that hold them, so no mesh is authored by hand.
#pragma once

#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Shape.h"

class ModelParts {
public:
    // Shadows: whether the parts darken what lies behind them from the sun.
    explicit ModelParts(bool castShadows) : castShadows_(castShadows) {}

    // An empty object that moves a set of parts together (a slide, a hand).
    engine::Transform& group(engine::Transform& parent, std::string name, engine::Vec3 at,
                             engine::Quat turn = {});
    // One shape of the given size (its unit size times size) centred at centre.
    engine::Transform& add(engine::Transform& parent, std::string name, engine::ShapeKind kind,
                           engine::Color color, engine::Vec3 centre, engine::Vec3 size,
                           engine::Quat turn = {});
    // A rod from a to b, as thick as diameter; its rounded ends reach a little past both
    // points so that a chain of rods closes at its joints like a finger.
    engine::Transform& rod(engine::Transform& parent, std::string name, engine::Vec3 a,
                           engine::Vec3 b, float diameter, engine::Color color);
    // A flattened rod from a to b: width across, thickness along thicknessAxis.
    engine::Transform& slab(engine::Transform& parent, std::string name, engine::Vec3 a,
                            engine::Vec3 b, float width, float thickness,
                            engine::Vec3 thicknessAxis, engine::Color color);

    // Triangles of everything added so far.
    int triangles() const { return triangles_; }

private:
    bool castShadows_;
    int triangles_ = 0;
};

// A colour made darker (factor below 1) or lighter, opacity kept.
engine::Color shade(engine::Color c, float factor);
