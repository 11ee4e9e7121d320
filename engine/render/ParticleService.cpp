// The playing effects and the record of plays.
#include "engine/render/ParticleService.h"

#include <algorithm>

#include "engine/render/ParticleEffect.h"

namespace engine {

namespace {
// Plays kept when the record is trimmed; it grows to twice this before a trim.
constexpr size_t kKeptPlays = 10000;
}

void ParticleService::Tally::add(const std::string& key) {
    // A new key gets the slot that the push below fills, so index and list must only grow
    // together.
    auto [it, added] = index.try_emplace(key, list.size());
    if (added) list.push_back({key, 0});
    ++list[it->second].count;
}

int ParticleService::Tally::count(std::string_view key) const {
    auto it = index.find(std::string(key));
    return it == index.end() ? 0 : list[it->second].count;
}

std::vector<ParticleEffect*> ParticleService::playing() const {
    std::vector<ParticleEffect*> out;
    for (const Ref<ParticleEffect>& r : playing_)
        if (ParticleEffect* e = r.get(); e && e->isPlaying()) out.push_back(e);
    return out;
}

// Leaves playing_ alone, so running effects stay listed.
void ParticleService::clearRecord() {
    plays_.clear();
    perEffect_ = {};
    perKind_ = {};
}

void ParticleService::played(ParticleEffect& effect) {
    // A replay moves the effect to the end, as if it had just started.
    std::erase_if(playing_, [&](const Ref<ParticleEffect>& r) { return r.get() == &effect; });
    playing_.push_back(&effect);
    std::string path = effect.gameObject().path();
    // At 20000 plays the oldest 10000 go at once, sparing a shift of the vector on every play; the
    // tallies still count the dropped ones.
    if (plays_.size() >= 2 * kKeptPlays)
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kKeptPlays));
    plays_.push_back({effect.world().time(), effect.world().frameCount(), path, effect.kind});
    perEffect_.add(path);
    perKind_.add(effect.kind);
}

void ParticleService::endFrame(World&) {
    std::erase_if(playing_, [](const Ref<ParticleEffect>& r) {
        const ParticleEffect* e = r.get();
        return !e || !e->isPlaying();
    });
}

}  // namespace engine
