// Starting sounds on the backend, mixer levels, the listener and the play record.
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

namespace {
// Carries sounds from sources to the backend and keeps the backend in step with the mixer and the
// listener. Starting a sound sends changed group gains, hands over the source's settings within
// their limits, then records the play under the object's path. The render pass sends gains and the
// listener's pose again, but only where they differ from what was last sent. Those remembered
// values are dropped when the backend changes, and the gains also when the mixer does.
constexpr size_t kKeptPlays = 10000;
}

AudioService::AudioService(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
    // With this fallback, and setBackend ignoring null, backend_ is never null, so the calls on it
    // need no check.
    if (!backend_) backend_ = std::make_unique<HeadlessAudioBackend>();
}

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    backend_ = std::move(backend);
    pushedGains_.clear();
    listenerPushed_ = false;
}

AudioService::~AudioService() = default;

std::shared_ptr<AudioMixer> AudioService::mixer() {
    // The flag makes a failed load final. syncGains asks for the mixer on every render, so without
    // it the load and its warning would repeat each time.
    if (!mixer_ && !mixerTried_) {
        mixerTried_ = true;
        std::string err;
        auto a = world_.assets().asset(AudioMixer::kMainMixer, *typeOf<AudioMixer>(), &err);
        if (a)
            mixer_ = std::static_pointer_cast<AudioMixer>(a);
        else
            world_.log().warning("sound plays without the mixer: " + err);
    }
    return mixer_;
}

void AudioService::setMixer(std::shared_ptr<AudioMixer> m) {
    mixer_ = std::move(m);
    // Set even for a null mixer, so passing null means playing without one and does not bring the
    // game's mixer back.
    mixerTried_ = true;
    // Gains are remembered by index, so those of another mixer with as many groups could match by
    // chance and hide a needed update.
    pushedGains_.clear();
}

std::vector<AudioMixerParameter> AudioService::mixerValues() {
    auto m = mixer();
    return m ? m->parameters() : std::vector<AudioMixerParameter>{};
}

AudioClipRef AudioService::clip(std::string_view name) {
    std::string err;
    auto catalogue = AudioClipCatalogue::of(world_, &err);
    if (!catalogue) {
        world_.log().warning("sound clip '" + std::string(name) + "': " + err);
        return nullptr;
    }
    AudioClipRef c = catalogue->find(name);
    if (!c) world_.log().warning("no sound clip '" + std::string(name) + "' in the clip catalogue");
    return c;
}

std::vector<AudioSourcePlays> AudioService::playsPerSource() const {
    return perSource_;
}

int AudioService::playCount(std::string_view sourcePath) const {
    auto it = perSourceIndex_.find(std::string(sourcePath));
    return it == perSourceIndex_.end() ? 0 : perSource_[it->second].count;
}

void AudioService::clearRecord() {
    // The three go together: perSourceIndex_ holds positions in perSource_ and would point past
    // its end if it were kept.
    plays_.clear();
    perSource_.clear();
    perSourceIndex_.clear();
}

void AudioService::syncGains() {
    auto m = mixer();
    if (!m) return;
    const auto& groups = m->groups();
    // A real gain is never below 0, so -1 differs from all of them and each group is sent once.
    if (pushedGains_.size() != groups.size()) pushedGains_.assign(groups.size(), -1.0f);
    for (size_t i = 0; i < groups.size(); ++i) {
        float gain = m->groupGain(static_cast<int>(i));
        if (gain == pushedGains_[i]) continue;
        pushedGains_[i] = gain;
        backend_->setGroupGain(groups[i].name, gain);
    }
}

void AudioService::start(AudioSource& source, const AudioClipRef& clip, float volume,
                         bool oneShot) {
    // Done before the play so that a volume changed earlier in this frame already applies to the
    // new sound, not only from the next render.
    syncGains();
    SoundStart s;
    s.sourceId = source.sourceId();
    s.clip = clip;
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    s.pitch = std::clamp(source.pitch, -3.0f, 3.0f);
    s.loop = source.loop && !oneShot;
    s.oneShot = oneShot;
    s.spatialBlend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    s.position = source.transform().position();
    const std::string& group = source.outputGroup.name;
    if (!group.empty()) {
        auto m = mixer();
        // An unknown group leaves s.group empty and the sound still plays, with a warning. Without
        // a mixer there is no warning here, as mixer() has logged the failed load.
        if (m && m->findGroup(group) >= 0)
            s.group = group;
        else if (m)
            world_.log().warning("AudioSource on '" + source.gameObject().path() +
                                 "': the mixer has no group '" + group +
                                 "'; the sound plays outside the mixer");
    }
    backend_->play(s);

    std::string path = source.gameObject().path();
    // Trimming waits for 20000 records and then drops the oldest 10000, so the costly shift of the
    // vector happens once per 10000 plays and not on each one.
    if (plays_.size() >= 2 * kKeptPlays)
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kKeptPlays));
    plays_.push_back({world_.time(), world_.frameCount(), path, clip->name, oneShot});
    // The current size is the position the new entry is about to get. For a known path try_emplace
    // keeps the stored position, so objects sharing a path share one count.
    auto [it, added] = perSourceIndex_.try_emplace(path, perSource_.size());
    if (added) perSource_.push_back({path, 0});
    ++perSource_[it->second].count;
}

void AudioService::stop(AudioSource& source) {
    backend_->stop(source.sourceId());
}

void AudioService::listenerEnabled(AudioListener& listener) {
    listeners_.push_back(&listener);
    listenerPushed_ = false;
}

void AudioService::listenerDisabled(AudioListener& listener) {
    std::erase_if(listeners_,
                  [&](const Ref<AudioListener>& r) { return !r || r.get() == &listener; });
    // Another listener may be first now, so the next render sends its pose.
    listenerPushed_ = false;
}

void AudioService::render(World&) {
    syncGains();
    // Dead references have to go before front() is used below. With no listener left, the backend
    // is sent nothing and the last pose sent stands.
    std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
    if (listeners_.empty()) return;
    // The first listener enabled is the player's ears; later ones wait their turn.
    const Transform& t = listeners_.front()->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (listenerPushed_ && p == listenerPosition_ && q == listenerRotation_) return;
    listenerPushed_ = true;
    listenerPosition_ = p;
    listenerRotation_ = q;
    backend_->setListener(p, q);
}

}  // namespace engine
