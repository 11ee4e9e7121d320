// The particle service: the list of effects playing, which the renderer draws
// each frame, and the record of every play, which the test driver counts
// (headless nothing is drawn).
//
//   world.addService(std::make_unique<engine::ParticleService>());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class ParticleEffect;

struct ParticlePlayRecord {
    double time;         // game seconds when it started
    uint64_t frame;      // the frame it started in
    std::string effect;  // path of the effect's object at that moment
    std::string kind;
};

struct ParticlePlays {
    std::string key;  // an object path or a kind
    int count;
};

class ParticleService : public Service {
public:
    // Effects that are playing, in the order they started; stopped and
    // destroyed ones drop out at the end of each frame.
    std::vector<ParticleEffect*> playing() const;

    // Plays, oldest first; a long run keeps the last several thousand.
    const std::vector<ParticlePlayRecord>& plays() const { return plays_; }
    // Plays per effect object path and per kind, in the order each first
    // played; counts are never trimmed.
    const std::vector<ParticlePlays>& playsPerEffect() const { return perEffect_.list; }
    const std::vector<ParticlePlays>& playsPerKind() const { return perKind_.list; }
    int playCountOfKind(std::string_view kind) const { return perKind_.count(kind); }
    void clearRecord();

    // Called by ParticleEffect::Play.
    void played(ParticleEffect& effect);
    void endFrame(World& world) override;

private:
    struct Tally {
        std::vector<ParticlePlays> list;
        std::unordered_map<std::string, size_t> index;
        void add(const std::string& key);
        int count(std::string_view key) const;
    };
    std::vector<Ref<ParticleEffect>> playing_;
    std::vector<ParticlePlayRecord> plays_;
    Tally perEffect_;
    Tally perKind_;
};

}  // namespace engine
