// Recording sound requests instead of playing them.
#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

namespace {
// Enough for any test; an autoplay run of hours keeps memory flat.
constexpr size_t kKept = 10000;

template <class T>
void keepRecent(std::vector<T>& v) {
    if (v.size() >= 2 * kKept) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(kKept));
}
}  // namespace

void HeadlessAudioBackend::play(const SoundStart& sound) {
    keepRecent(starts_);
    starts_.push_back(sound);
}

void HeadlessAudioBackend::stop(uint64_t sourceId) {
    keepRecent(stops_);
    stops_.push_back(sourceId);
}

void HeadlessAudioBackend::setListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    ++listenerMoves_;
}

void HeadlessAudioBackend::setGroupGain(const std::string& group, float gain) {
    groupGains_[group] = gain;
}

}  // namespace engine
