// The desktop's sound backend for the audio service: plays the sounds the
// service starts on the SDL_mixer device, by clip name (the range's sounds
// are made in code, see SoundSynth.h), with each mixer group's gain, and
// panned by where the source is relative to the listener. Pitch is not
// applied (the device plays at recorded speed).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/desktop/SoundDevice.h"

namespace engine {

class SoundBackend : public AudioBackend {
public:
    // Opens the sound device; answers an error text (the game then stays on
    // the silent recorder).
    std::string open() { return device_.open(); }

    void play(const SoundStart& sound) override;
    void stop(uint64_t sourceId) override;
    void setListener(Vec3 position, Quat rotation) override;
    void setGroupGain(const std::string& group, float gain) override;

    // Clips the device has no sound for, each logged once by play.
    const std::vector<std::string>& missingClips() const { return missing_; }
    SoundDevice& device() { return device_; }
    // The channels a source's sounds play on now (tests).
    std::vector<int> channelsOf(uint64_t sourceId) const;

private:
    struct Playing {
        uint64_t sourceId;
        std::string group;
        float volume;
        float pan;
        bool oneShot;
    };
    float panOf(const SoundStart& s) const;
    float gainOf(const std::string& group) const;

    SoundDevice device_;
    std::map<std::string, int, std::less<>> indexByClip_;
    std::map<int, Playing> channels_;
    std::map<std::string, float, std::less<>> gains_;
    std::vector<std::string> missing_;
    Vec3 listenerPosition_;
    Quat listenerRotation_;
};

}  // namespace engine
