// Sound sources: playing, stopping and how long a sound lasts.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioService.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
// Sums of frame times drift, and a float pitch makes 0.3 s a hair more than
// 0.3; a sound of 0.3 s must still end on the frame whose time reaches 0.3.
// Frames are far more than a microsecond apart.
constexpr double kTimeEpsilon = 1e-6;
// Below this speed a sound never reaches its end.
constexpr float kStillPitch = 1e-6f;
}  // namespace

void AudioSource::registerType(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("outputGroup", &AudioSource::outputGroup);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
    t.op("PlayOneShot",
         static_cast<void (AudioSource::*)(AudioClipRef)>(&AudioSource::PlayOneShot));
}
RD_REGISTER_COMPONENT(AudioSource)

uint64_t AudioSource::sourceId() const {
    return (static_cast<uint64_t>(handleIndex()) << 32) | handleGeneration();
}

AudioService* AudioSource::serviceToPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        world().log().warning(std::string("AudioSource.") + what + " on '" + gameObject().path() +
                              "': the source is disabled or its object inactive; nothing plays");
        return nullptr;
    }
    AudioService* audio = world().service<AudioService>();
    if (!audio)
        world().log().warning(std::string("AudioSource.") + what + " on '" + gameObject().path() +
                              "': this world has no sound service; nothing plays");
    return audio;
}

double AudioSource::soundEnd(const AudioClip& c) const {
    float speed = std::abs(std::clamp(pitch, -3.0f, 3.0f));
    if (speed < kStillPitch) return kForever;
    return world().unscaledTime() + c.length / speed;
}

void AudioSource::Play() {
    if (!clip) {
        world().log().warning("AudioSource.Play on '" + gameObject().path() + "': no clip to play");
        return;
    }
    AudioService* audio = serviceToPlay("Play");
    if (!audio) return;
    audio->start(*this, clip, volume, false);
    clipEndsAt_ = loop ? kForever : soundEnd(*clip);
    sounding_ = true;
}

void AudioSource::PlayOneShot(AudioClipRef c) {
    PlayOneShot(std::move(c), 1.0f);
}

void AudioSource::PlayOneShot(AudioClipRef c, float volumeScale) {
    if (!c) {
        world().log().warning("AudioSource.PlayOneShot on '" + gameObject().path() +
                              "': no clip given");
        return;
    }
    AudioService* audio = serviceToPlay("PlayOneShot");
    if (!audio) return;
    audio->start(*this, c, volume * std::max(volumeScale, 0.0f), true);
    oneShotsEndAt_ = std::max(oneShotsEndAt_, soundEnd(*c));
    sounding_ = true;
}

void AudioSource::PlayOneShot(std::string_view clipName) {
    AudioService* audio = serviceToPlay("PlayOneShot");
    if (!audio) return;
    if (AudioClipRef c = audio->clip(clipName)) PlayOneShot(std::move(c), 1.0f);
}

void AudioSource::Stop() {
    bool wasPlaying = isPlaying();
    clipEndsAt_ = oneShotsEndAt_ = 0;
    sounding_ = false;
    // Sources that were quiet say nothing to the device, so a scene unload
    // does not send one stop per source.
    if (!wasPlaying) return;
    if (AudioService* audio = world().service<AudioService>()) audio->stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!sounding_) return false;
    return world().unscaledTime() + kTimeEpsilon < std::max(clipEndsAt_, oneShotsEndAt_);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() {
    Stop();
}

}  // namespace engine
