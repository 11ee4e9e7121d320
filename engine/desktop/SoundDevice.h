// The desktop's sound output through SDL_mixer: the range's sounds are made
// in code at open and played by index on free mixer channels. Headless runs
// and CI use SDL_AUDIODRIVER=dummy, which plays into nothing. The audio
// service's backend will sit on this.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundDevice {
public:
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the sound output and makes every sound; answers an error text.
    std::string open();
    bool isOpen() const;
    void close();

    // The sound's index for play(), or -1 when no sound has that name (look
    // it up once, not every frame).
    int soundIndex(std::string_view name) const;
    const std::vector<std::string>& soundNames() const;
    // Plays a sound at volume 0..1, panned -1 (left) to 1 (right), once or
    // over and over; answers the channel it plays on, or -1 when the index is
    // wrong, the device is closed, or every channel is busy.
    int play(int sound, float volume = 1, float pan = 0, bool loop = false);
    // Changes a playing channel's volume (0..1, before the master volume) and pan.
    void setChannel(int channel, float volume, float pan);
    void stop(int channel);
    bool isPlaying(int channel) const;
    // Every channel at once, 0..1 (the game's sound setting).
    void setMasterVolume(float volume);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
