// The sound backend without a sound device: it opens nothing, makes no sound
// and keeps what it was asked to do, so tests can check what would be heard.
#pragma once

#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class HeadlessAudioBackend : public AudioBackend {
public:
    void play(const SoundStart& sound) override;
    void stop(uint64_t sourceId) override;
    void setListener(Vec3 position, Quat rotation) override;
    void setGroupGain(const std::string& group, float gain) override;

    // The most recent starts and stops, oldest first (a long run keeps the
    // last several thousand).
    const std::vector<SoundStart>& starts() const { return starts_; }
    const std::vector<uint64_t>& stops() const { return stops_; }
    // The last gain given to each group; a group never given one is absent.
    const std::map<std::string, float, std::less<>>& groupGains() const { return groupGains_; }
    Vec3 listenerPosition() const { return listenerPosition_; }
    Quat listenerRotation() const { return listenerRotation_; }
    int listenerMoves() const { return listenerMoves_; }

private:
    std::vector<SoundStart> starts_;
    std::vector<uint64_t> stops_;
    std::map<std::string, float, std::less<>> groupGains_;
    Vec3 listenerPosition_;
    Quat listenerRotation_;
    int listenerMoves_ = 0;
};

}  // namespace engine
