// Where the player looks from: the camera's pose and lens, the 4x4 matrices
// the renderer needs, and the projection of world points onto the logical
// screen (so tests and the interface can tell where something appears).
#pragma once

#include "engine/core/Math.h"

namespace engine {

// The game's screen (the Screen service's size, 1280x720 unless --screen
// says otherwise) is scaled to the window with black bars where the window's
// shape differs, so resizing the window never moves the interface's controls
// in the game's own pixels.
inline constexpr int kLogicalScreenWidth = 1280;
inline constexpr int kLogicalScreenHeight = 720;
inline constexpr Vec2 kLogicalScreen{kLogicalScreenWidth, kLogicalScreenHeight};

// The part of a window the game's screen fills: the largest rectangle of
// the screen's shape, centred, with black bars on the other sides.
// In window pixels, x from the left and y from the top, as windows report
// them; the bars are the same on both sides, so y also counts from the bottom.
struct Letterbox {
    int x = 0, y = 0, width = kLogicalScreenWidth, height = kLogicalScreenHeight;
    // Window pixels per logical pixel.
    float scale = 1;
};
Letterbox fitLogicalScreen(int windowWidth, int windowHeight, Vec2 screen = kLogicalScreen);
// A window point (from the top left, y down) in the game's screen pixels
// (from the bottom left, y up). Points on the bars fall outside the screen.
Vec2 windowToLogical(const Letterbox& box, Vec2 windowPoint, Vec2 screen = kLogicalScreen);

// Column-major 4x4 matrix, as OpenGL reads it: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    // Applies the matrix to (p, 1) and divides by w.
    Vec3 transformPoint(Vec3 p, float* wOut = nullptr) const;
};

struct ViewPoint {
    Vec3 position{0, 1.6f, 0};
    Quat rotation{};
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    // Near and far clipping distances in metres: close enough for the hands
    // and gun, far enough for the end of a long range.
    float nearClip = 0.05f;
    float farClip = 500.0f;
    // Width over height of the picture.
    float aspect = static_cast<float>(kLogicalScreenWidth) / kLogicalScreenHeight;

    // World to camera space (x right, y up, z forward along the view).
    Mat4 viewMatrix() const;
    // Camera space to OpenGL clip space; depth runs -1 at nearClip to 1 at farClip.
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
};

// Where a world point appears on a screen of screenSize pixels, from the
// bottom left; false when the point is behind the camera.
bool projectToScreen(const ViewPoint& view, Vec3 world, Vec2* screen,
                     Vec2 screenSize = kLogicalScreen);

}  // namespace engine
