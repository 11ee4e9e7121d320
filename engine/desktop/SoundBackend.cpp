// Sounds of the audio service on the SDL_mixer device, per source and group.
#include "engine/desktop/SoundBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Starts the audio service's sounds on the device and remembers for each channel which source,
// group, volume and pan it was given. play records a channel there; stop, setGroupGain and
// channelsOf search that record to find running sounds. Group gains also apply to sounds started
// later, and a group with none set plays at 1. A new listener pose affects only the pan of later
// sounds.
float SoundBackend::gainOf(const std::string& group) const {
    auto it = gains_.find(group);
    return it == gains_.end() ? 1.0f : it->second;
}

float SoundBackend::panOf(const SoundStart& s) const {
    Vec3 to = s.position - listenerPosition_;
    // A source at the listener's own position has no direction to normalize, so it stays centred.
    if (s.spatialBlend <= 0 || to.lengthSquared() < 1e-8f) return 0;
    Vec3 right = listenerRotation_ * Vec3::right();
    // A source directly to the right with a blend of 0.5 gives 0.5; one straight ahead or behind
    // gives 0.
    return clampf(dot(to.normalized(), right) * s.spatialBlend, -1, 1);
}

std::vector<int> SoundBackend::channelsOf(uint64_t sourceId) const {
    std::vector<int> out;
    for (const auto& [channel, p] : channels_)
        if (p.sourceId == sourceId && device_.isPlaying(channel)) out.push_back(channel);
    return out;
}

void SoundBackend::play(const SoundStart& s) {
    if (!s.clip) return;
    auto found = indexByClip_.find(s.clip->name);
    if (found == indexByClip_.end()) {
        // A failed lookup is stored as -1 too, so a missing clip is listed and logged once.
        int index = device_.soundIndex(s.clip->name);
        found = indexByClip_.emplace(s.clip->name, index).first;
        if (index < 0) {
            missing_.push_back(s.clip->name);
            log().warning("sound clip '" + s.clip->name + "' has no sound on this device");
        }
    }
    if (found->second < 0) return;
    // Channels whose sound ended are free for SDL_mixer to reuse; forget them.
    for (auto it = channels_.begin(); it != channels_.end();)
        it = device_.isPlaying(it->first) ? std::next(it) : channels_.erase(it);
    // A source's new sound replaces its previous one; one-shots add up.
    if (!s.oneShot)
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (it->second.sourceId == s.sourceId && !it->second.oneShot) {
                device_.stop(it->first);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
    float pan = panOf(s);
    int channel = device_.play(found->second, s.volume * gainOf(s.group), pan, s.loop);
    if (channel < 0) return;
    // The volume is kept without the group's gain, so setGroupGain can apply a new one afresh: 0.8
    // plays at 0.4 under gain 0.5 and returns to 0.8 at gain 1.
    channels_[channel] = {s.sourceId, s.group, s.volume, pan, s.oneShot};
}

void SoundBackend::stop(uint64_t sourceId) {
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (it->second.sourceId == sourceId) {
            device_.stop(it->first);
            it = channels_.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundBackend::setListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void SoundBackend::setGroupGain(const std::string& group, float gain) {
    gains_[group] = gain;
    for (const auto& [channel, p] : channels_)
        if (p.group == group) device_.setChannel(channel, p.volume * gain, p.pan);
}

}  // namespace engine
