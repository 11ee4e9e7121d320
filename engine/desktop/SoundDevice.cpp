// SDL_mixer output of the synthesised sounds, converted to the device's format.
#include "engine/desktop/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/desktop/SoundSynth.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

// The sound library behind SDL (ALSA) prints its own lines straight to the
// standard error while it looks for a device: eight of them on a machine
// without a sound card, before the game says once that it plays silently.
// Its output is held back while the device opens, dropped when none opens
// and passed on when one does.
class HeldErrorOutput {
public:
    HeldErrorOutput() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~HeldErrorOutput() { release(false); }
    HeldErrorOutput(const HeldErrorOutput&) = delete;
    HeldErrorOutput& operator=(const HeldErrorOutput&) = delete;

    // Gives the standard error back; passOn writes what was held to it.
    void release(bool passOn) {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            if (passOn) {
                std::rewind(held_);
                char buf[512];
                size_t n = 0;
                while ((n = std::fread(buf, 1, sizeof buf, held_)) > 0)
                    std::fwrite(buf, 1, n, stderr);
            }
        }
        if (held_) std::fclose(held_);
        held_ = nullptr;
    }

private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};
}  // namespace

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
    HeldErrorOutput quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("cannot start sound: ") + SDL_GetError();
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string err = std::string("cannot open the sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return err;
    }
    quiet.release(true);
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

int SoundDevice::play(int sound, float volume, float pan, bool loop) {
    Impl& m = *impl_;
    if (!m.open || sound < 0 || sound >= static_cast<int>(m.chunks.size())) return -1;
    int channel = Mix_PlayChannel(-1, m.chunks[static_cast<size_t>(sound)], loop ? -1 : 0);
    if (channel < 0) return -1;
    setChannel(channel, volume, pan);
    return channel;
}

void SoundDevice::setChannel(int channel, float volume, float pan) {
    Impl& m = *impl_;
    if (!m.open || channel < 0 || channel >= kChannels) return;
    float v = std::clamp(volume, 0.0f, 1.0f) * m.master;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    // Equal-power panning keeps a centred sound as loud as a panned one.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(std::cos(angle) * 254)),
                   static_cast<Uint8>(std::lround(std::sin(angle) * 254)));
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
