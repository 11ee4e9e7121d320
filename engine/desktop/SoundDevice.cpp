// SDL_mixer output of the synthesised sounds, converted to the device's format.
#include "engine/desktop/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/desktop/SoundSynth.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
}

struct SoundDevice::Impl {
    bool open = false;
    std::vector<std::string> names;
    std::vector<Mix_Chunk*> chunks;
    // SDL_mixer does not own memory given to Mix_QuickLoad_RAW.
    std::vector<std::vector<Uint8>> buffers;
    float master = 1;
};

SoundDevice::SoundDevice() : impl_(std::make_unique<Impl>()) {}

SoundDevice::~SoundDevice() {
    close();
}

bool SoundDevice::isOpen() const {
    return impl_->open;
}

std::string SoundDevice::open() {
    Impl& m = *impl_;
    if (m.open) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("cannot start sound: ") + SDL_GetError();
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string err = std::string("cannot open the sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return err;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    m.open = true;
    for (SoundClip& clip : synthesizeSounds(rate)) {
        // The clip is mono float; the device takes its own format and channel count.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format,
                              static_cast<Uint8>(channels), rate) < 0) {
            std::string err = "cannot convert sound '" + clip.name + "': " + SDL_GetError();
            close();
            return err;
        }
        size_t bytes = clip.samples.size() * sizeof(float);
        std::vector<Uint8> buf(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::copy_n(reinterpret_cast<const Uint8*>(clip.samples.data()), bytes, buf.data());
        cvt.buf = buf.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            std::string err = "cannot convert sound '" + clip.name + "': " + SDL_GetError();
            close();
            return err;
        }
        buf.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf.data(), static_cast<Uint32>(buf.size()));
        if (!chunk) {
            std::string err = "cannot load sound '" + clip.name + "': " + Mix_GetError();
            close();
            return err;
        }
        m.names.push_back(clip.name);
        m.chunks.push_back(chunk);
        m.buffers.push_back(std::move(buf));
    }
    return {};
}

void SoundDevice::close() {
    Impl& m = *impl_;
    if (!m.open) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : m.chunks)
        Mix_FreeChunk(c);
    m.chunks.clear();
    m.buffers.clear();
    m.names.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last user of SDL also lets go of what SDL keeps for itself.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    m.open = false;
}

int SoundDevice::soundIndex(std::string_view name) const {
    const auto& n = impl_->names;
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

const std::vector<std::string>& SoundDevice::soundNames() const {
    return impl_->names;
}

int SoundDevice::play(int sound, float volume, float pan) {
    Impl& m = *impl_;
    if (!m.open || sound < 0 || sound >= static_cast<int>(m.chunks.size())) return -1;
    int channel = Mix_PlayChannel(-1, m.chunks[static_cast<size_t>(sound)], 0);
    if (channel < 0) return -1;
    float v = std::clamp(volume, 0.0f, 1.0f) * m.master;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    // Equal-power panning keeps a centred sound as loud as a panned one.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(std::cos(angle) * 254)),
                   static_cast<Uint8>(std::lround(std::sin(angle) * 254)));
    return channel;
}

void SoundDevice::stop(int channel) {
    if (impl_->open && channel >= 0 && channel < kChannels) Mix_HaltChannel(channel);
}

bool SoundDevice::isPlaying(int channel) const {
    return impl_->open && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
}

void SoundDevice::setMasterVolume(float volume) {
    impl_->master = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
