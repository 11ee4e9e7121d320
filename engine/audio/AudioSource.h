// A sound source on a scene object: plays its clip, or one-shot clips, through
// the sound service. Registered fields: clip, volume, pitch, loop,
// playOnAwake, spatialBlend, outputGroup; operations: Play, Stop, PlayOneShot.
//
// Sounds run on frame (real) time, not game time: isPlaying turns false once
// the clip's length divided by the pitch has passed, whatever the time scale.
// A looping clip, or one at pitch 0, plays until stopped.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioService;

class AudioSource : public Component {
public:
    static void registerType(TypeBuilder<AudioSource>& t);

    // The clip Play starts; empty for none.
    AudioClipRef clip;
    // 0 to 1 (values outside are clamped when a sound starts).
    float volume = 1;
    // Playback speed, -3 to 3, clamped when a sound starts; 1 as recorded.
    float pitch = 1;
    bool loop = false;
    // Plays the clip each time the source is enabled on an active object
    // (creation included); a source without a clip then stays quiet.
    bool playOnAwake = true;
    // 0 heard the same everywhere, 1 placed in the world.
    float spatialBlend = 0;
    // Mixer group: "Master", "Music" or "Game" in the game's mixer; empty
    // ignores the mixer's volumes.
    AudioGroupName outputGroup{"Master"};

    // Starts the clip from its beginning, replacing the clip sound already
    // playing (one-shots go on). Only on an enabled source of an active
    // object with a clip; otherwise the reason is logged and nothing plays.
    void Play();
    // Ends the clip and every one-shot of this source at once.
    void Stop();
    // Starts a clip on top of whatever this source plays, at the source's
    // volume times volumeScale (0 to 1); never loops. Same conditions as Play.
    void PlayOneShot(AudioClipRef clip);
    void PlayOneShot(AudioClipRef clip, float volumeScale);
    // Looks the clip up in the game's catalogue; an unknown name is logged.
    void PlayOneShot(std::string_view clipName);

    // True while the clip or any one-shot of this source is still sounding.
    bool isPlaying() const;

    // Identifies this source to the sound backend.
    uint64_t sourceId() const;

    void onEnable() override;
    void onDisable() override;

private:
    AudioService* serviceToPlay(const char* what);
    double soundEnd(const AudioClip& c) const;

    double clipEndsAt_ = 0;
    double oneShotsEndAt_ = 0;
    bool sounding_ = false;
};

}  // namespace engine
