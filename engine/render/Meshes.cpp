// Unit meshes: the box and flat shapes face by face, round shapes as a profile
// turned about the y axis.
#include "engine/render/Meshes.h"

#include <cmath>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kArcSteps = 8;   // per quarter circle of a round profile

class MeshBuilder {
public:
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh_.vertices.push_back({p, n.normalized(), uv});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    // Adds a triangle, turning it to face the side its vertex normals point
    // to (the engine's axes are left-handed, so the front runs the other way
    // round from right-handed tools). Triangles of no area are dropped.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        Vec3 f = cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (f.lengthSquared() < 1e-14f) return;
        Vec3 n = v[a].normal + v[b].normal + v[c].normal;
        if (dot(f, n) > 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData take() { return std::move(mesh_); }
    // Turns every vertex so that the mesh's y axis lies along z.
    void layAlongZ() {
        for (MeshVertex& v : mesh_.vertices) {
            v.position = {v.position.x, -v.position.z, v.position.y};
            v.normal = {v.normal.x, -v.normal.z, v.normal.y};
        }
    }

private:
    MeshData mesh_;
};

struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // in (radial, y)
    float v;
};

// Turns a profile (from the bottom up) about the y axis.
void revolve(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int segments = kSegments) {
    std::vector<uint32_t> prev;
    for (const ProfilePoint& p : profile) {
        std::vector<uint32_t> row;
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cs = std::cos(a), sn = std::sin(a);
            row.push_back(b.vertex({p.radius * cs, p.y, p.radius * sn},
                                   {p.normal.x * cs, p.normal.y, p.normal.x * sn},
                                   {static_cast<float>(s) / static_cast<float>(segments), p.v}));
        }
        if (!prev.empty())
            for (int s = 0; s < segments; ++s)
                b.quad(prev[s], prev[s + 1], row[s + 1], row[s]);
        prev = std::move(row);
    }
}

// A flat round cap at height y facing up (+1) or down (-1).
void disc(MeshBuilder& b, float y, float facing) {
    uint32_t centre = b.vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        rim.push_back(b.vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, facing, 0},
                               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    for (int s = 0; s < kSegments; ++s)
        b.triangle(centre, rim[s], rim[s + 1]);
}

// A quarter circle of radius 0.5 centred at height cy, from angle a0 to a1
// (0 = the equator, +90 = the top).
void arc(std::vector<ProfilePoint>& out, float cy, float a0, float a1, float v0, float v1) {
    for (int i = 0; i <= kArcSteps; ++i) {
        float t = static_cast<float>(i) / kArcSteps;
        float a = (a0 + (a1 - a0) * t) * kDegToRad;
        out.push_back({0.5f * std::cos(a),
                       cy + 0.5f * std::sin(a),
                       {std::cos(a), std::sin(a)},
                       v0 + (v1 - v0) * t});
    }
}

MeshData box() {
    MeshBuilder b;
    // Each face: its normal and two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        Vec3 c = n * 0.5f;
        uint32_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.quad(i0, i1, i2, i3);
    }
    return b.take();
}

MeshData flat(Vec3 normal, Vec3 u, Vec3 v, float size) {
    MeshBuilder b;
    float h = size * 0.5f;
    uint32_t i0 = b.vertex(-u * h - v * h, normal, {0, 0});
    uint32_t i1 = b.vertex(u * h - v * h, normal, {1, 0});
    uint32_t i2 = b.vertex(u * h + v * h, normal, {1, 1});
    uint32_t i3 = b.vertex(-u * h + v * h, normal, {0, 1});
    b.quad(i0, i1, i2, i3);
    return b.take();
}

// A box whose four edges along z are cut off at 45 degrees, so each end is an
// octagon: a slide, a grip or a frame with the softened edges that catch the
// light. Faces are flat-shaded, as machined steel and moulded plastic look.
MeshData bevelBox() {
    MeshBuilder b;
    constexpr float h = 0.5f, c = 0.3f;  // c: where the cut meets the next face
    const Vec2 ring[8] = {{h, -c}, {h, c}, {c, h}, {-c, h}, {-h, c}, {-h, -c}, {-c, -h}, {c, -h}};
    for (int i = 0; i < 8; ++i) {
        Vec2 p = ring[i], q = ring[(i + 1) % 8];
        Vec2 e = q - p;
        Vec3 n{e.y, -e.x, 0};  // outward: the ring runs counter-clockwise seen from +z
        uint32_t a = b.vertex({p.x, p.y, -h}, n, {0, static_cast<float>(i) / 8});
        uint32_t d = b.vertex({q.x, q.y, -h}, n, {0, static_cast<float>(i + 1) / 8});
        uint32_t e1 = b.vertex({q.x, q.y, h}, n, {1, static_cast<float>(i + 1) / 8});
        uint32_t f = b.vertex({p.x, p.y, h}, n, {1, static_cast<float>(i) / 8});
        b.quad(a, d, e1, f);
    }
    for (float z : {-h, h}) {
        Vec3 n{0, 0, z > 0 ? 1.0f : -1.0f};
        std::vector<uint32_t> rim;
        for (const Vec2& p : ring)
            rim.push_back(b.vertex({p.x, p.y, z}, n, {p.x + h, p.y + h}));
        for (int i = 1; i + 1 < 8; ++i)
            b.triangle(rim[0], rim[static_cast<size_t>(i)], rim[static_cast<size_t>(i) + 1]);
    }
    return b.take();
}

// A finger or a barrel: an eight-sided tube along z with rounded ends that
// take a quarter of its length each, smooth-shaded. Long and thin, the ends
// stay close to half spheres; a chain of them bends like a finger's joints.
MeshData rod() {
    MeshBuilder b;
    constexpr int kSides = 8;
    std::vector<ProfilePoint> profile;
    // The ends are half ellipses: 0.5 across, 0.25 deep.
    auto cap = [&](float centre, float a0, float a1, float v0, float v1) {
        for (int i = 0; i <= 2; ++i) {
            float t = static_cast<float>(i) / 2;
            float a = (a0 + (a1 - a0) * t) * kDegToRad;
            Vec2 n = Vec2{std::cos(a) / 0.5f, std::sin(a) / 0.25f};
            float len = std::sqrt(n.x * n.x + n.y * n.y);
            profile.push_back(
                {0.5f * std::cos(a), centre + 0.25f * std::sin(a), n / len, v0 + (v1 - v0) * t});
        }
    };
    cap(-0.25f, -90, 0, 0, 0.25f);
    cap(0.25f, 0, 90, 0.75f, 1);
    revolve(b, profile, kSides);
    b.layAlongZ();
    return b.take();
}

}  // namespace

MeshData makeMesh(ShapeKind kind) {
    MeshBuilder b;
    std::vector<ProfilePoint> profile;
    switch (kind) {
        case ShapeKind::Box:
            return box();
        case ShapeKind::Plane:
            return flat({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 10.0f);
        case ShapeKind::Quad:
            return flat({0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1.0f);
        case ShapeKind::Sphere:
            arc(profile, 0, -90, 0, 0, 0.5f);
            profile.pop_back();
            arc(profile, 0, 0, 90, 0.5f, 1);
            revolve(b, profile);
            break;
        case ShapeKind::Cylinder:
            profile.push_back({0.5f, -1, {1, 0}, 0});
            profile.push_back({0.5f, 1, {1, 0}, 1});
            revolve(b, profile);
            disc(b, 1, 1);
            disc(b, -1, -1);
            break;
        case ShapeKind::Capsule:
            arc(profile, -0.5f, -90, 0, 0, 0.25f);
            arc(profile, 0.5f, 0, 90, 0.75f, 1);
            revolve(b, profile);
            break;
        case ShapeKind::BevelBox:
            return bevelBox();
        case ShapeKind::Rod:
            return rod();
    }
    return b.take();
}

}  // namespace engine
