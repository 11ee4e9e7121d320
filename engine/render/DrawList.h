// What one frame shows, gathered from the scene without any graphics API:
// the view, the light, the sky, the shapes grouped by mesh and texture (one
// draw call per group), and the interface rectangles in drawing order. The
// desktop renderer draws it; tests read it headless.
#pragma once

#include <array>
#include <vector>

#include "engine/render/Shape.h"
#include "engine/render/View.h"

namespace engine {

class World;
class GameObject;

// One shape to draw, laid out as the renderer's per-instance data (16 floats).
struct ShapeInstance {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Color color;
    Vec2 tiling;
};
static_assert(sizeof(ShapeInstance) == 16 * sizeof(float));

struct ShapeBatch {
    ShapeKind kind;
    TextureId texture;
    std::vector<ShapeInstance> instances;
};

// An interface rectangle in logical screen pixels (origin bottom left).
struct ScreenQuad {
    Vec2 center;
    Vec2 size;
    Color color;
    TextureId texture;
};

struct LightSetting {
    // Where the light travels (from the sun towards the ground), unit length.
    Vec3 direction{0.3f, -0.8f, 0.5f};
    Color color{1, 1, 1, 1};  // already multiplied by the intensity
    Color ambient{0.4f, 0.4f, 0.45f, 1};
};

struct SkySetting {
    Color top{0.30f, 0.52f, 0.85f, 1};
    Color horizon{0.80f, 0.87f, 0.95f, 1};
    Color ground{0.45f, 0.42f, 0.36f, 1};
    Color fog{0.78f, 0.84f, 0.90f, 1};
    float fogDensity = 0;
};

class DrawList {
public:
    ViewPoint view;
    LightSetting light;
    SkySetting sky;
    // Only groups with shapes in them, ordered by kind, then texture.
    std::vector<const ShapeBatch*> batches() const;
    std::vector<ScreenQuad> quads;

    int shapeCount() const;
    void clear();
    void addShape(ShapeKind kind, TextureId texture, const ShapeInstance& instance);

private:
    // One group per (kind, texture); the storage is kept between frames.
    std::array<ShapeBatch, kShapeKindCount* kTextureCount> groups_ = makeGroups();
    static std::array<ShapeBatch, kShapeKindCount * kTextureCount> makeGroups();
};

// The object the view is taken from until the camera component arrives: the
// object named "Fps Camera", with a 60 degree field of view.
inline constexpr const char* kCameraObjectName = "Fps Camera";

// Fills the draw list from every active object of the world: enabled Shape,
// ScreenRect, the first enabled Light and Sky; the view from the camera object
// (a default pose when there is none). The aspect is the logical screen's.
void collectDrawList(const World& world, const GameObject* camera, DrawList& out);

}  // namespace engine
