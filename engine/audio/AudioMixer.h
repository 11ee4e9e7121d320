// The audio mixer: a data asset (assets/data/mixers/Main.json is the game's)
// with groups that sounds are routed through, each with a volume in decibels,
// and named exposed parameters that set those volumes. The settings screen
// moves the parameters "MasterVolume", "MusicVolume" and "GameSound".
//
//   {"type": "AudioMixer", "fields": {"groups": [
//       {"name": "Master", "volumeParameter": "MasterVolume"},
//       {"name": "Music", "parent": "Master", "volumeParameter": "MusicVolume"},
//       {"name": "Game", "parent": "Master", "volumeParameter": "GameSound"}]}}
//
// A group's parent must come before it; the first group is the top one. A
// group may give its starting "volume" (decibels, default 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Registry.h"

namespace engine {

// Volumes are decibels from kMixerSilent (nothing heard) to kMixerFull (as recorded).
inline constexpr float kMixerSilent = -80.0f;
inline constexpr float kMixerFull = 0.0f;

// Loudness factor for a volume in decibels: 1 at 0 dB, 0 at -80 dB and below.
float decibelsToGain(float decibels);

struct AudioMixerGroup {
    std::string name;
    // The group this one feeds into; empty for the top group.
    std::string parent;
    // The exposed parameter that sets this group's volume; empty when none does.
    std::string volumeParameter;
    float volume = 0;  // decibels
    int parentIndex = -1;
};

// The mixer's groups, in file order, checked as a whole when read.
struct AudioMixerGroups {
    std::vector<AudioMixerGroup> list;
};

struct AudioMixerParameter {
    std::string name;
    float value;
};

class AudioMixer : public DataAsset {
public:
    // The asset name of the game's mixer.
    static constexpr const char* kMainMixer = "mixers/Main";

    static void registerType(TypeBuilder<AudioMixer>& t);

    // Sets an exposed parameter, clamped to kMixerSilent..kMixerFull. False
    // (and the reason logged) when no parameter has that name or the value is
    // not a number; nothing changes then. Takes effect on the sounds playing.
    bool setFloat(std::string_view name, float value);
    // The current value of an exposed parameter; false when there is none of that name.
    bool getFloat(std::string_view name, float& value) const;
    // Every exposed parameter with its value, in group order.
    std::vector<AudioMixerParameter> parameters() const;

    const std::vector<AudioMixerGroup>& groups() const { return groups_.list; }
    // Index into groups(), or -1.
    int findGroup(std::string_view name) const;
    // The loudness factor of sounds routed to a group: its own volume times
    // every parent's, as gains. 1 for an index outside the groups.
    float groupGain(int index) const;

private:
    AudioMixerGroups groups_;
};

template <>
struct FieldTraits<AudioMixerGroups> {
    static const char* typeName() { return "mixer groups"; }
    static std::string readPlain(const Value& v, AudioMixerGroups& out);
    static std::string read(const Value& v, AudioMixerGroups& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(const AudioMixerGroups& groups, ResolveContext&);
};

// The mixer group a sound source plays through: the name of a group of the
// game's mixer, or empty for none (the sound then ignores the mixer's volumes).
struct AudioGroupName {
    std::string name;
    bool operator==(const AudioGroupName&) const = default;
};

// Written as the group's name; data naming a group the game's mixer does not
// have is refused.
template <>
struct FieldTraits<AudioGroupName> {
    static const char* typeName() { return "mixer group"; }
    static std::string readPlain(const Value& v, AudioGroupName& out);
    static std::string read(const Value& v, AudioGroupName& out, ResolveContext& ctx);
    static Value write(const AudioGroupName& g, ResolveContext&) { return Value(g.name); }
};

}  // namespace engine
