// The sound service: starts and stops the sounds of sound sources on a
// backend (a sound device, or the headless recorder), keeps the game's mixer
// levels on that backend, tells it where the listener is, and records every
// sound started so the test driver can list plays per source.
//
//   world.addService(std::make_unique<engine::AudioService>(world));  // headless
//
// Sounds play in real time: a clip of 2 s plays for 2 s of frame time even
// while the time scale is 0 (a paused game still hears its sounds end), as
// sounds do on phones. Changing the time scale never stops or stretches them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class AudioListener;

// One sound started, as the driver lists it.
struct AudioPlayRecord {
    double time;         // game seconds when it started
    uint64_t frame;      // the frame it started in
    std::string source;  // path of the source's object at that moment
    std::string clip;
    bool oneShot;
};

struct AudioSourcePlays {
    std::string source;  // object path
    int count;
};

class AudioService : public Service {
public:
    // Without a backend, sounds go to a HeadlessAudioBackend.
    explicit AudioService(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioService() override;

    AudioBackend& backend() { return *backend_; }
    // Sends sounds to another backend from now on (the desktop front-end puts
    // its sound device here when the window opens); the mixer levels and the
    // listener are handed to it at the next frame's end. Sounds already
    // playing on the old backend are not moved. A null backend is ignored.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // ---- Mixer ----
    // The mixer sources are routed through: the game's mixer (mixers/Main)
    // unless another was set. Null when it cannot be read; that is logged once
    // and sounds then play at their own volume.
    std::shared_ptr<AudioMixer> mixer();
    void setMixer(std::shared_ptr<AudioMixer> mixer);
    // The mixer's exposed parameters and their values (empty without a mixer).
    std::vector<AudioMixerParameter> mixerValues();

    // ---- Clips ----
    // A clip of the game's catalogue by name; null, with the reason logged,
    // when there is none.
    AudioClipRef clip(std::string_view name);

    // ---- Record ----
    // Sounds started, oldest first; a long run keeps the last several thousand.
    const std::vector<AudioPlayRecord>& plays() const { return plays_; }
    // Sounds started per source object path, in the order each first played;
    // counts are never trimmed.
    std::vector<AudioSourcePlays> playsPerSource() const;
    int playCount(std::string_view sourcePath) const;
    void clearRecord();

    // ---- Called by sound sources and listeners ----
    void start(AudioSource& source, const AudioClipRef& clip, float volume, bool oneShot);
    void stop(AudioSource& source);
    void listenerEnabled(AudioListener& listener);
    void listenerDisabled(AudioListener& listener);

    // After the late steps: brings the backend's group gains and listener up to date.
    void render(World& world) override;

private:
    void syncGains();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::shared_ptr<AudioMixer> mixer_;
    bool mixerTried_ = false;
    std::vector<float> pushedGains_;
    std::vector<Ref<AudioListener>> listeners_;
    bool listenerPushed_ = false;
    Vec3 listenerPosition_;
    Quat listenerRotation_;
    std::vector<AudioPlayRecord> plays_;
    std::vector<AudioSourcePlays> perSource_;
    std::unordered_map<std::string, size_t> perSourceIndex_;
};

}  // namespace engine
