// The range's sounds, made in code when the game starts: the start beep, a
// shot for each class of gun, the ring of a hit steel plate, magazine out and
// in, the slide going forward, footsteps, and the thud of a hit on paper. Mono samples from -1 to
// 1; the sound device converts them to whatever the hardware takes.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// The names the game plays them by.
inline constexpr const char* kSoundNames[] = {
    "beep",       "shotLight", "shotMedium", "shotHeavy", "steelRing", "magazineOut",
    "magazineIn", "receiver",  "footstep1",  "footstep2", "footstep3", "paperThud"};

// Every sound of kSoundNames, in that order; the same samples every time.
std::vector<SoundClip> synthesizeSounds(int sampleRate = 44100);

}  // namespace engine
