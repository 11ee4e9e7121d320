// Quaternion constructions and their Euler-angle decomposition.
#include "engine/core/Math.h"

namespace engine {

// The half angle h is what a quaternion stores: 90 degrees about y gives y = sin 45 and w = cos
// 45, both about 0.707. A zero axis stays zero when normalized, leaving only w.
Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// In a quaternion product the rightmost factor acts first, so this order turns about z, then x,
// then y; eulerAngles relies on it.
Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
           angleAxis(zDeg, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) return {};
    Vec3 r = cross(up, f);
    // The cross product vanishes when up is parallel to f or is itself zero, and normalizing it
    // would leave no right axis.
    if (r.lengthSquared() < 1e-12f) {
        // Looking straight along up: any right axis will do; keep it stable.
        r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the diagonal, chosen so that s
    // stays well above zero. Facing backwards gives the diagonal -1, 1, -1, so the trace is -1,
    // the m11 branch runs with s = 4, and y comes out as 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

static float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
    if (d >= 360.0f) d -= 360.0f;
    // Never answer negative zero.
    return d == 0.0f ? 0.0f : d;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    Vec3 f = q * Vec3::forward();
    Vec3 r = q * Vec3::right();
    Vec3 u = q * Vec3::up();
    // Rounding can push the sine just past 1, where asin would answer NaN.
    float sx = clampf(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter degree of vertical, f.x and f.z are too small to give a steady yaw.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        z = 0;
        y = std::atan2(-r.z, r.x);
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

}  // namespace engine
