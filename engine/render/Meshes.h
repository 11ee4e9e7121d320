// The unit meshes of the shape kinds (sizes in Shape.h), built once in code.
// Triangles are wound so that their front faces the outside: seen from the
// side the normal points to, each triangle runs counter-clockwise on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shape.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

MeshData makeMesh(ShapeKind kind);

}  // namespace engine
