// The listener registers itself with the sound service while enabled.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"

namespace engine {

void AudioListener::registerType(TypeBuilder<AudioListener>&) {}
RD_REGISTER_COMPONENT(AudioListener)

void AudioListener::onEnable() {
    if (AudioService* audio = world().service<AudioService>()) audio->listenerEnabled(*this);
}

void AudioListener::onDisable() {
    if (AudioService* audio = world().service<AudioService>()) audio->listenerDisabled(*this);
}

}  // namespace engine
