// Waveforms of the range's sounds: tones, filtered noise bursts and decaying
// partials, built from a fixed noise sequence so they never change.
#include "engine/desktop/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;

// A fixed noise source per sound, so a sound is the same on every start.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

// One-pole low-pass filter: keeps what is below the cut-off frequency.
class LowPass {
public:
    LowPass(double cutoff, int rate)
        : a_(static_cast<float>(1 - std::exp(-kTau * cutoff / rate))) {}
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_;
    float y_ = 0;
};

struct Clip {
    int rate;
    std::vector<float> s;
    Clip(int sampleRate, double seconds)
        : rate(sampleRate), s(static_cast<size_t>(seconds * sampleRate), 0.0f) {}
    double t(size_t i) const { return static_cast<double>(i) / rate; }
    size_t at(double seconds) const {
        return std::min(s.size(), static_cast<size_t>(std::max(0.0, seconds) * rate));
    }
};

// A short burst of filtered noise at `start`, decaying with time constant `decay`.
void burst(Clip& c, double start, double decay, double cutoff, float gain, uint32_t seed,
           double highPass = 0) {
    Noise n(seed);
    LowPass lp(cutoff, c.rate), hp(highPass > 0 ? highPass : 1, c.rate);
    for (size_t i = c.at(start); i < c.s.size(); ++i) {
        double t = c.t(i) - start;
        float x = lp(n.next());
        if (highPass > 0) x -= hp(x);
        float env = static_cast<float>(std::exp(-t / decay) * std::min(1.0, t / 0.0008));
        c.s[i] += x * env * gain;
        if (t > decay * 8) break;
    }
}

// A decaying tone whose pitch slides from f0 to f1.
void tone(Clip& c, double start, double f0, double f1, double decay, float gain) {
    double phase = 0;
    for (size_t i = c.at(start); i < c.s.size(); ++i) {
        double t = c.t(i) - start;
        double f = f1 + (f0 - f1) * std::exp(-t / (decay * 0.5));
        phase += kTau * f / c.rate;
        c.s[i] += static_cast<float>(std::sin(phase) * std::exp(-t / decay)) * gain;
        if (t > decay * 8) break;
    }
}

// Scales the clip so its loudest sample is at `peak`, and fades its last
// milliseconds so it never ends on a click.
SoundClip finish(const char* name, Clip&& c, float peak) {
    float m = 0;
    for (float x : c.s)
        m = std::max(m, std::fabs(x));
    float k = m > 0 ? peak / m : 0;
    size_t fade = std::min(c.s.size(), static_cast<size_t>(c.rate * 0.005));
    for (size_t i = 0; i < c.s.size(); ++i) {
        float f = 1;
        size_t fromEnd = c.s.size() - 1 - i;
        if (fromEnd < fade) f = static_cast<float>(fromEnd) / static_cast<float>(fade);
        c.s[i] *= k * f;
    }
    return {name, c.rate, std::move(c.s)};
}

SoundClip beep(int rate) {
    // The range timer's start signal: a clean 1 kHz tone.
    Clip c(rate, 0.35);
    for (size_t i = 0; i < c.s.size(); ++i) {
        double t = c.t(i);
        double env = std::min({1.0, t / 0.005, (0.35 - t) / 0.01});
        c.s[i] = static_cast<float>(std::sin(kTau * 1000 * t) * std::max(0.0, env));
    }
    return finish("beep", std::move(c), 0.6f);
}

struct ShotVoice {
    const char* name;
    double crackCutoff, crackDecay, thumpHz, thumpDecay, tailDecay;
    uint32_t seed;
};

SoundClip shot(int rate, const ShotVoice& v) {
    // The muzzle's crack, the body's low thump, and the range's echo.
    Clip c(rate, 0.2 + v.tailDecay * 6);
    burst(c, 0, v.crackDecay, v.crackCutoff, 1.0f, v.seed);
    tone(c, 0, v.thumpHz * 2.5, v.thumpHz, v.thumpDecay, 0.8f);
    burst(c, 0.012, v.tailDecay, 1400, 0.22f, v.seed + 1);
    burst(c, 0.09, v.tailDecay * 1.4, 900, 0.08f, v.seed + 2);
    return finish(v.name, std::move(c), 0.95f);
}

SoundClip steelRing(int rate) {
    // A struck plate: inharmonic partials ringing out, after the bullet's clank.
    Clip c(rate, 1.6);
    const double partials[][3] = {{610, 0.55, 1.0},
                                  {1483, 0.40, 0.6},
                                  {2378, 0.28, 0.45},
                                  {3512, 0.18, 0.3},
                                  {4795, 0.12, 0.2}};
    for (const auto& p : partials)
        for (size_t i = 0; i < c.s.size(); ++i) {
            double t = c.t(i);
            c.s[i] += static_cast<float>(std::sin(kTau * p[0] * t) * std::exp(-t / p[1]) * p[2] *
                                         std::min(1.0, t / 0.001));
        }
    burst(c, 0, 0.006, 6000, 1.2f, 31);
    return finish("steelRing", std::move(c), 0.85f);
}

SoundClip clicks(int rate, const char* name, std::initializer_list<double> times, double scrape,
                 uint32_t seed) {
    // Metal on metal: sharp high clicks, with a short scrape of the part sliding.
    Clip c(rate, 0.35);
    if (scrape > 0) burst(c, 0, scrape, 3000, 0.25f, seed, 600);
    uint32_t k = seed;
    for (double t : times) {
        burst(c, t, 0.004, 9000, 1.0f, ++k, 1500);
        tone(c, t, 2600, 2200, 0.01, 0.3f);
    }
    return finish(name, std::move(c), 0.8f);
}

SoundClip footstep(int rate, const char* name, uint32_t seed) {
    // A boot on gravel: a soft low thud and a crunch.
    Clip c(rate, 0.22);
    burst(c, 0, 0.025, 350, 1.0f, seed);
    burst(c, 0.008, 0.02, 2500, 0.35f, seed + 1, 800);
    return finish(name, std::move(c), 0.5f);
}

SoundClip paperThud(int rate) {
    // A bullet through cardboard on its stand: a dull low knock and a short papery tear.
    Clip c(rate, 0.25);
    tone(c, 0, 240, 120, 0.03, 1.0f);
    burst(c, 0, 0.02, 700, 0.8f, 83);
    burst(c, 0.004, 0.012, 4000, 0.25f, 89, 1500);
    return finish("paperThud", std::move(c), 0.7f);
}

}  // namespace

std::vector<SoundClip> synthesizeSounds(int rate) {
    std::vector<SoundClip> out;
    out.push_back(beep(rate));
    out.push_back(shot(rate, {"shotLight", 7000, 0.010, 140, 0.03, 0.05, 11}));
    out.push_back(shot(rate, {"shotMedium", 5500, 0.014, 110, 0.045, 0.07, 13}));
    out.push_back(shot(rate, {"shotHeavy", 4200, 0.020, 80, 0.06, 0.09, 17}));
    out.push_back(steelRing(rate));
    out.push_back(clicks(rate, "magazineOut", {0.0, 0.05}, 0.02, 41));
    out.push_back(clicks(rate, "magazineIn", {0.03, 0.085}, 0.012, 43));
    out.push_back(clicks(rate, "receiver", {0.0, 0.11}, 0.035, 47));
    out.push_back(footstep(rate, "footstep1", 61));
    out.push_back(footstep(rate, "footstep2", 67));
    out.push_back(footstep(rate, "footstep3", 71));
    out.push_back(paperThud(rate));
    return out;
}

}  // namespace engine
