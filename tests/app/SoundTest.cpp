// The range's sounds made in code, and their playback through SDL_mixer on
// the dummy sound driver (no sound card needed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/desktop/SoundBackend.h"
#include "engine/desktop/SoundDevice.h"
#include "engine/desktop/SoundSynth.h"

using namespace engine;

namespace {

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

TEST(SoundSynth, EverySoundIsAudibleUnclippedAndEndsInSilence) {
    auto clips = synthesizeSounds(44100);
    ASSERT_EQ(clips.size(), std::size(kSoundNames));
    struct Length {
        const char* prefix;
        double min, max;
    };
    const Length lengths[] = {{"beep", 0.3, 0.4},      {"shot", 0.2, 1.0},
                              {"steelRing", 1.0, 2.0}, {"magazine", 0.1, 0.5},
                              {"receiver", 0.1, 0.5},  {"footstep", 0.05, 0.3},
                              {"paperThud", 0.1, 0.4}};
    for (size_t i = 0; i < clips.size(); ++i) {
        const SoundClip& c = clips[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, kSoundNames[i]);
        float peak = 0;
        for (float x : c.samples) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_LT(std::fabs(c.samples.back()), 1e-3f) << "ends on a click";
        for (const Length& l : lengths)
            if (c.name.rfind(l.prefix, 0) == 0) {
                EXPECT_GE(c.seconds(), l.min);
                EXPECT_LE(c.seconds(), l.max);
            }
    }
    // The same samples on every start, and variations that differ.
    EXPECT_EQ(synthesizeSounds(44100)[1].samples, clips[1].samples);
    EXPECT_NE(clips[8].samples, clips[9].samples);
}

TEST(SoundSynth, TheBeepIsOneKilohertzAndShotsHitHardThenFade) {
    auto clips = synthesizeSounds(48000);
    const SoundClip& beep = clips[0];
    // Zero crossings in the steady middle tell the pitch.
    size_t from = beep.samples.size() / 4, to = beep.samples.size() * 3 / 4, crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((beep.samples[i - 1] < 0) != (beep.samples[i] < 0)) ++crossings;
    double hz = crossings / 2.0 / (double(to - from) / beep.sampleRate);
    EXPECT_NEAR(hz, 1000, 10);
    for (int s = 1; s <= 3; ++s) {
        const SoundClip& shot = clips[size_t(s)];
        SCOPED_TRACE(shot.name);
        size_t ms = size_t(shot.sampleRate / 1000);
        double first = rms(shot.samples, 0, 10 * ms);
        double later = rms(shot.samples, 150 * ms, 160 * ms);
        EXPECT_GT(first, later * 10);
    }
}

TEST(SoundDeviceTest, PlaysEverySoundOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundDevice device;
    EXPECT_EQ(device.play(0), -1) << "a closed device plays nothing";
    ASSERT_EQ(device.open(), "");
    EXPECT_EQ(device.soundNames().size(), std::size(kSoundNames));
    for (const char* name : kSoundNames) {
        int index = device.soundIndex(name);
        ASSERT_GE(index, 0) << name;
        int channel = device.play(index, 0.5f, -0.5f);
        EXPECT_GE(channel, 0) << name;
    }
    EXPECT_EQ(device.soundIndex("gunshot"), -1);
    EXPECT_EQ(device.play(-1), -1);
    EXPECT_EQ(device.play(int(std::size(kSoundNames))), -1);
    int ring = device.play(device.soundIndex("steelRing"));
    ASSERT_GE(ring, 0);
    EXPECT_TRUE(device.isPlaying(ring));
    device.stop(ring);
    EXPECT_FALSE(device.isPlaying(ring));
    device.close();
    EXPECT_FALSE(device.isOpen());
    // Opening again after closing works (scene reloads, tests).
    ASSERT_EQ(device.open(), "");
}

}  // namespace

namespace {

// The audio service's sounds on the device: a source's sound replaces its
// last one, one-shots add up, stopping a source ends them all.
TEST(SoundBackendTest, PlaysTheServicesSoundsPerSource) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    log().setEcho(false);
    SoundBackend backend;
    ASSERT_EQ(backend.open(), "");
    auto clip = [](const char* name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = 1;
        return AudioClipRef(c);
    };
    SoundStart ring;
    ring.sourceId = 1;
    ring.clip = clip("steelRing");
    ring.loop = true;
    backend.play(ring);
    ASSERT_EQ(backend.channelsOf(1).size(), 1u);
    SoundStart beep = ring;  // looping too
    beep.clip = clip("beep");
    backend.play(beep);
    // The ring stopped; only the beep is left on the source.
    ASSERT_EQ(backend.channelsOf(1).size(), 1u);
    SoundStart shot;
    shot.sourceId = 1;
    shot.clip = clip("shotMedium");
    shot.oneShot = true;
    // Looping, so nothing ends by itself however slowly the test runs.
    shot.loop = true;
    backend.play(shot);
    backend.play(shot);
    EXPECT_EQ(backend.channelsOf(1).size(), 3u);
    SoundStart other = shot;
    other.sourceId = 2;
    backend.play(other);
    backend.setGroupGain("SFX", 0.5f);
    backend.stop(1);
    EXPECT_TRUE(backend.channelsOf(1).empty());
    EXPECT_EQ(backend.channelsOf(2).size(), 1u);
    // A clip the device has no sound for is told once, never a crash.
    SoundStart odd = shot;
    odd.clip = clip("trumpet");
    backend.play(odd);
    backend.play(odd);
    EXPECT_EQ(backend.missingClips(), std::vector<std::string>{"trumpet"});
}

}  // namespace
