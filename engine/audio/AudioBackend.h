// The narrow door between the sound service and a sound device. The headless
// backend (HeadlessAudioBackend) records what it is asked; the desktop backend
// plays it. A backend only makes sound: which sources play and for how long is
// decided by the sound service, the same with or without a device.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

// One sound to start.
struct SoundStart {
    // The sound source that plays it; stop(sourceId) ends all of its sounds.
    uint64_t sourceId = 0;
    AudioClipRef clip;  // never empty
    // 0 to 1: the source's volume (times the one-shot scale); the group's
    // gain from setGroupGain comes on top.
    float volume = 1;
    // Playback speed, -3 to 3; 1 plays as recorded.
    float pitch = 1;
    bool loop = false;
    // A one-shot adds a sound to the source; otherwise it replaces the
    // source's previous non-one-shot sound, leaving its one-shots playing.
    bool oneShot = false;
    // Mixer group; empty when the sound is not routed through the mixer.
    std::string group;
    // 0 heard the same everywhere, 1 placed at position relative to the listener.
    float spatialBlend = 0;
    // World position of the source when it starts.
    Vec3 position;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const SoundStart& sound) = 0;
    // Ends every sound of the source at once.
    virtual void stop(uint64_t sourceId) = 0;
    // Where the player hears from.
    virtual void setListener(Vec3 position, Quat rotation) = 0;
    // The loudness factor (0 to 1, the group's and its parents' volumes
    // together) of every sound in the group, including those already playing.
    virtual void setGroupGain(const std::string& group, float gain) = 0;
};

}  // namespace engine
