// xoshiro256** seeded through splitmix64: fast, and the same on every platform,
// unlike the standard library's distributions.
#include "engine/core/Random.h"

namespace engine {

static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : state_)
        s = splitmix(x);
}

uint64_t Random::next() {
    uint64_t* s = state_;
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

uint64_t Random::below(uint64_t n) {
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return r % n;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(below(span)));
}

float Random::value() {
    // 2^24 + 1 evenly spaced values so that both 0 and 1 can come up.
    return static_cast<float>(below((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

float Random::range(float lo, float hi) {
    float v = lo + (hi - lo) * value();
    // Rounding may step just past a bound; keep it inside.
    if (lo <= hi) return v < lo ? lo : (v > hi ? hi : v);
    return v;
}

}  // namespace engine
