// What one frame shows, gathered from the scene without any graphics API:
// the view, the light, the sky, the shapes grouped by mesh and texture (one
// draw call per group), and the interface rectangles in drawing order. The
// desktop renderer draws it; tests read it headless.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ParticleLook.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Shape.h"
#include "engine/render/View.h"
#include "engine/ui/Text.h"

namespace engine {

class World;
class GameObject;
class Camera;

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
    // Whether these shapes go into the sun's shadow map.
    bool castsShadows = true;
    std::vector<ShapeInstance> instances;
};

// An interface rectangle in screen pixels (origin bottom left): a texture,
// or a text laid out in the rectangle when text is not empty.
struct ScreenQuad {
    Vec2 center;
    Vec2 size;
    Color color;
    TextureId texture = TextureId::None;
    // Points into the component's own string, which lives through the frame.
    std::string_view text;
    float fontSize = 0;  // the font's size in logical pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

// A text standing in the world (WorldText): its anchor point's pose, the
// height of one line in world units, and where the anchor sits on the text.
struct WorldLabel {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    std::string_view text;  // the component's own string, alive through the frame
    Color color;
    float lineHeight = 0.1f;
    TextAnchor anchor = TextAnchor::UpperLeft;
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
    // The game's screen in pixels; the interface is laid out in it.
    Vec2 screen = kLogicalScreen;
    LightSetting light;
    SkySetting sky;
    // Only groups with shapes in them, ordered by kind, then texture, casters
    // before the shapes that only receive shadows.
    std::vector<const ShapeBatch*> batches() const;
    std::vector<ScreenQuad> quads;
    std::vector<WorldLabel> labels;
    // The particles of the effects playing (impacts, muzzle flashes), drawn
    // as small discs that face the camera.
    std::vector<Sprite> sprites;
    // How the world's quality level wants the frame drawn (Device's level;
    // the default level without one). The sprites above are already thinned.
    RenderQuality quality = renderQualityFor(3);

    int shapeCount() const;
    void clear();
    void addShape(ShapeKind kind, TextureId texture, const ShapeInstance& instance,
                  bool castsShadows = true);
    // Image pictures with no texture of that name, each warned about once.
    std::set<std::string, std::less<>> unknownSprites;

private:
    // One group per (kind, texture, casting); the storage is kept between frames.
    static constexpr size_t kGroupCount = size_t{kShapeKindCount} * kTextureCount * 2;
    std::array<ShapeBatch, kGroupCount> groups_ = makeGroups();
    static std::array<ShapeBatch, kGroupCount> makeGroups();
};

// How pressed and switched-off controls look: the image on a pressed
// button, toggle or slider is darkened, and one that cannot be used is also
// half transparent.
inline constexpr float kPressedShade = 0.78f;
inline constexpr float kDisabledOpacity = 0.5f;
// The frame round the widget a gamepad has focused: its width in pixels and its colour.
inline constexpr float kFocusFrame = 4;
inline constexpr Color kFocusColor{1.0f, 0.82f, 0.2f, 1.0f};

// Fills the draw list from every object active in the hierarchy: enabled
// shapes, world texts, the sprites of playing particle effects, the first enabled Light and Sky,
// the view from the camera (a default pose at the origin when there is none), and the interface in
// drawing order: images (a picture named by a texture name, "circle", or
// none), texts, a slider's child image "Fill" drawn as far as the slider's
// value, a toggle's "Checkmark" image only while it is on, and the pressed
// look of controls. screen is the game's screen size. The quality level of
// the world's Device sets out.quality and thins each effect's sprites.
void collectDrawList(const World& world, const Camera* camera, Vec2 screen, DrawList& out);

}  // namespace engine
