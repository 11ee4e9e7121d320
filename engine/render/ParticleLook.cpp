// The sprites of sparks, dust, splinters, paper bits, muzzle flashes and brass.
#include "engine/render/ParticleLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/World.h"
#include "engine/render/ParticleEffect.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// A small hash-based random source: the same effect play gives the same sprites
// on every frame and in every run.
struct Scatter {
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xffffff) / static_cast<float>(0x1000000);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

uint32_t seedOf(Vec3 p, int play) {
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(play);
    for (uint32_t b : bits)
        h = (h ^ b) * 16777619u;
    return h ? h : 1;
}

struct Look {
    int count;
    float speed;    // metres per second out of the surface
    float spread;   // sideways share of the speed
    float size;     // metres
    float grow;     // extra size over the play
    float gravity;  // share of the real pull
    bool fade;
};

// Sizes are chosen to read at 15 m, where one pixel of a 720-line picture
// with a 60 degree lens spans about 2.4 cm.
Look lookOf(const std::string& kind) {
    if (kind == "sparks") return {14, 6.0f, 1.1f, 0.06f, 0, 0.6f, false};
    if (kind == "dust") return {9, 1.0f, 0.9f, 0.16f, 0.55f, -0.05f, true};
    if (kind == "splinters") return {9, 2.5f, 0.9f, 0.04f, 0, 1.0f, false};
    if (kind == "paperBits") return {7, 1.2f, 0.9f, 0.03f, 0, 0.3f, true};
    if (kind == "muzzleFlash") return {5, 0.0f, 0.0f, 0.022f, 0.012f, 0, true};
    if (kind == "brass") return {3, 1.6f, 0.2f, 0.009f, 0, 1.0f, false};
    return {5, 1.0f, 1.0f, 0.03f, 0, 0.5f, true};
}

}  // namespace

void addParticleSprites(const ParticleEffect& effect, std::vector<Sprite>& out) {
    if (!effect.isPlaying()) return;
    const Transform& t = effect.transform();
    float length = effect.duration > 0 ? effect.duration : 1.0f;
    float time = static_cast<float>(effect.elapsed());
    if (effect.looping) time = std::fmod(time, length);
    float progress = std::clamp(time / length, 0.0f, 1.0f);
    Look look = lookOf(effect.kind);
    Vec3 origin = t.position();
    Vec3 forward = t.forward(), right = t.right(), up = t.up();
    Color c = effect.color;
    float alpha = look.fade ? c.a * (1 - progress) : c.a;
    Scatter rng{seedOf(origin, effect.playCount())};

    if (effect.kind == "muzzleFlash") {
        // A small core at the muzzle and petals thrown out sideways and down,
        // brightest at once: the sights sit above the bore, and a flash that
        // reached above it would hide them just when the player checks them.
        float size = look.size + look.grow * progress;
        out.push_back({origin + forward * 0.01f, size, {c.r, c.g, c.b, alpha}});
        const float petals[4][2] = {{-1, -0.35f}, {1, -0.35f}, {-0.5f, -1}, {0.5f, -1}};
        for (const auto& k : petals) {
            float reach = 0.012f + 0.018f * progress;
            Vec3 p = origin + forward * 0.02f + right * (k[0] * reach) + up * (k[1] * reach);
            out.push_back({p, size * 0.6f, {c.r, c.g * 0.9f, c.b * 0.7f, alpha * 0.8f}});
        }
        return;
    }
    if (effect.kind == "brass") {
        // The case leaves the port to the right, up and a little back, arcs
        // and falls, turning end over end: a short row of small discs along
        // its tumbling axis makes the 9 by 19 mm cylinder, its mouth darker.
        Vec3 v = right * look.speed + up * look.speed * 1.25f - forward * 0.3f;
        Vec3 p = origin + v * time + Vec3{0, -0.5f * kGravity * time * time, 0};
        float turn = time * 25.0f;
        Vec3 axis = (right * std::cos(turn) + forward * std::sin(turn)) * 0.005f;
        out.push_back({p - axis, look.size, c});
        out.push_back({p, look.size, {c.r * 1.1f, c.g * 1.1f, c.b * 1.05f, c.a}});
        out.push_back({p + axis, look.size * 0.9f, {c.r * 0.55f, c.g * 0.5f, c.b * 0.4f, c.a}});
        return;
    }
    if (effect.kind == "sparks" && progress < 0.15f) {
        // The strike itself: a white-hot flash on the plate for the first moment.
        out.push_back({origin + forward * 0.02f,
                       0.22f * (1 - progress / 0.15f) + 0.05f,
                       {1, 0.95f, 0.8f, c.a}});
    }
    for (int i = 0; i < look.count; ++i) {
        // Out of the surface (the effect faces away from it), fanned sideways.
        Vec3 dir = forward + right * rng.range(-look.spread, look.spread) +
                   up * rng.range(-look.spread, look.spread);
        float speed = look.speed * rng.range(0.5f, 1.0f);
        Vec3 p = origin + dir.normalized() * (speed * time) +
                 Vec3{0, -0.5f * kGravity * look.gravity * time * time, 0};
        float shade = rng.range(0.8f, 1.0f);
        Color tint{c.r * shade, c.g * shade, c.b * shade, alpha};
        out.push_back({p, look.size + look.grow * progress, tint});
        // Sparks streak: a fading tail behind each, along the way it came.
        if (effect.kind == "sparks" && time > 0) {
            Vec3 back = dir.normalized() * (speed * 0.012f);
            for (int k = 1; k <= 2; ++k)
                out.push_back(
                    {p - back * static_cast<float>(k),
                     look.size,
                     {tint.r, tint.g, tint.b, tint.a * (1 - 0.35f * static_cast<float>(k))}});
        }
    }
}

}  // namespace engine
