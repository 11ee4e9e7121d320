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

Look lookOf(const std::string& kind) {
    if (kind == "sparks") return {10, 5.0f, 1.0f, 0.02f, 0, 0.6f, false};
    if (kind == "dust") return {7, 0.6f, 0.8f, 0.08f, 0.25f, -0.05f, true};
    if (kind == "splinters") return {8, 2.5f, 0.9f, 0.03f, 0, 1.0f, false};
    if (kind == "paperBits") return {6, 1.2f, 0.9f, 0.02f, 0, 0.3f, true};
    if (kind == "muzzleFlash") return {4, 0.0f, 0.0f, 0.05f, 0.02f, 0, true};
    if (kind == "brass") return {1, 1.5f, 0.2f, 0.01f, 0, 1.0f, false};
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
        // A core at the muzzle and smaller bursts ahead of it, brightest at once.
        for (int i = 0; i < look.count; ++i) {
            float along = 0.05f * static_cast<float>(i);
            float size = (look.size + look.grow * progress) * (1 - 0.2f * static_cast<float>(i));
            out.push_back({origin + forward * along, size, {c.r, c.g, c.b, alpha}});
        }
        return;
    }
    if (effect.kind == "brass") {
        // The case leaves the port to the right and up, and falls.
        Vec3 v = right * look.speed + up * look.speed * 0.8f;
        Vec3 p = origin + v * time + Vec3{0, -0.5f * kGravity * time * time, 0};
        out.push_back({p, look.size, c});
        return;
    }
    for (int i = 0; i < look.count; ++i) {
        // Out of the surface (the effect faces away from it), fanned sideways.
        Vec3 dir = forward + right * rng.range(-look.spread, look.spread) +
                   up * rng.range(-look.spread, look.spread);
        float speed = look.speed * rng.range(0.5f, 1.0f);
        Vec3 p = origin + dir.normalized() * (speed * time) +
                 Vec3{0, -0.5f * kGravity * look.gravity * time * time, 0};
        float shade = rng.range(0.8f, 1.0f);
        out.push_back(
            {p, look.size + look.grow * progress, {c.r * shade, c.g * shade, c.b * shade, alpha}});
    }
}

}  // namespace engine
