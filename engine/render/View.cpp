// Camera matrices for the engine's left-handed axes (x right, y up, z forward).
#include "engine/render/View.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox fitLogicalScreen(int windowWidth, int windowHeight, Vec2 screen) {
    Letterbox b;
    b.width = static_cast<int>(screen.x);
    b.height = static_cast<int>(screen.y);
    if (windowWidth <= 0 || windowHeight <= 0 || screen.x < 1 || screen.y < 1) return b;
    b.scale = std::min(static_cast<float>(windowWidth) / screen.x,
                       static_cast<float>(windowHeight) / screen.y);
    b.width = std::min(windowWidth, static_cast<int>(std::lround(screen.x * b.scale)));
    b.height = std::min(windowHeight, static_cast<int>(std::lround(screen.y * b.scale)));
    b.x = (windowWidth - b.width) / 2;
    b.y = (windowHeight - b.height) / 2;
    return b;
}

Vec2 windowToLogical(const Letterbox& box, Vec2 p, Vec2 screen) {
    float x = (p.x - static_cast<float>(box.x)) * screen.x / static_cast<float>(box.width);
    float yDown = (p.y - static_cast<float>(box.y)) * screen.y / static_cast<float>(box.height);
    return {x, screen.y - yDown};
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p, float* wOut) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    if (wOut) *wOut = v[3];
    float w = std::fabs(v[3]) > 1e-12f ? v[3] : 1e-12f;
    return {v[0] / w, v[1] / w, v[2] / w};
}

Mat4 ViewPoint::viewMatrix() const {
    // The inverse of the camera's pose: rotate the offset from the camera by
    // the inverse rotation. Columns of the inverse rotation are the images of
    // the world axes.
    Quat inv = rotation.normalized().conjugate();
    Vec3 cx = inv * Vec3::right(), cy = inv * Vec3::up(), cz = inv * Vec3::forward();
    Vec3 t = inv * (-position);
    Mat4 m;
    m.at(0, 0) = cx.x, m.at(1, 0) = cx.y, m.at(2, 0) = cx.z;
    m.at(0, 1) = cy.x, m.at(1, 1) = cy.y, m.at(2, 1) = cy.z;
    m.at(0, 2) = cz.x, m.at(1, 2) = cz.y, m.at(2, 2) = cz.z;
    m.at(0, 3) = t.x, m.at(1, 3) = t.y, m.at(2, 3) = t.z;
    return m;
}

Mat4 ViewPoint::projectionMatrix() const {
    float f = 1.0f / std::tan(fieldOfView * kDegToRad * 0.5f);
    float n = nearClip, fa = farClip;
    Mat4 m;
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    // The camera looks along +z, so w is +z and depth grows with distance.
    m.at(2, 2) = (fa + n) / (fa - n);
    m.at(2, 3) = -2 * fa * n / (fa - n);
    m.at(3, 2) = 1;
    m.at(3, 3) = 0;
    return m;
}

bool projectToScreen(const ViewPoint& view, Vec3 world, Vec2* screen, Vec2 screenSize) {
    float w = 0;
    Vec3 ndc = view.viewProjection().transformPoint(world, &w);
    if (w <= 0) return false;
    screen->x = (ndc.x * 0.5f + 0.5f) * screenSize.x;
    screen->y = (ndc.y * 0.5f + 0.5f) * screenSize.y;
    return true;
}

}  // namespace engine
