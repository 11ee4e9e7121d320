// Mixer groups, exposed parameters, and the checks on mixer data.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Keeps volumes as a tree of groups stored in a flat list, where parentIndex points to an earlier
// entry. The reader checks the data and resolves parent names to those indexes, and groupGain
// climbs them, multiplying as it goes. Volumes stay in decibels and become factors only when a
// gain is asked for: -20 dB gives 10^(-20/20) = 0.1, while -80 dB and below give exactly 0 instead
// of 0.0001.
float decibelsToGain(float decibels) {
    if (decibels <= kMixerSilent) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixer::registerType(TypeBuilder<AudioMixer>& t) {
    t.field("groups", &AudioMixer::groups_);
}
RD_REGISTER_ASSET(AudioMixer)

bool AudioMixer::setFloat(std::string_view name, float value) {
    for (AudioMixerGroup& g : groups_.list) {
        // Groups without a parameter hold an empty string here, so they are skipped first;
        // otherwise an empty name would set the first of them.
        if (g.volumeParameter.empty() || g.volumeParameter != name) continue;
        // This has to come before the clamp, which lets NaN through. A NaN volume would give a NaN
        // gain, and that never equals the last one sent, so the sound service would send it again
        // on every pass.
        if (std::isnan(value)) {
            log().warning("audio mixer '" + assetName() + "': parameter '" + std::string(name) +
                          "' refused a value that is not a number");
            return false;
        }
        // Out-of-range values are limited here, while the data reader refuses them: 6 dB is stored
        // as 0 dB. Nobody is notified; the sound service finds the change by comparing gains.
        g.volume = std::clamp(value, kMixerSilent, kMixerFull);
        return true;
    }
    log().warning("audio mixer '" + assetName() + "' has no exposed parameter '" +
                  std::string(name) + "'");
    return false;
}

bool AudioMixer::getFloat(std::string_view name, float& value) const {
    for (const AudioMixerGroup& g : groups_.list)
        if (!g.volumeParameter.empty() && g.volumeParameter == name) {
            value = g.volume;
            return true;
        }
    return false;
}

std::vector<AudioMixerParameter> AudioMixer::parameters() const {
    std::vector<AudioMixerParameter> out;
    for (const AudioMixerGroup& g : groups_.list)
        if (!g.volumeParameter.empty()) out.push_back({g.volumeParameter, g.volume});
    return out;
}

int AudioMixer::findGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.list.size(); ++i)
        if (groups_.list[i].name == name) return static_cast<int>(i);
    return -1;
}

// Multiplying gains is the same as adding decibels: a group at -20 dB under a parent at -20 dB
// gives 0.1 * 0.1 = 0.01, or -40 dB. One silent group on the way up makes the result 0. An index
// of -1 skips the loop and leaves 1.
float AudioMixer::groupGain(int index) const {
    float gain = 1.0f;
    // Parents always come before their children, so this walk ends.
    while (index >= 0 && index < static_cast<int>(groups_.list.size())) {
        const AudioMixerGroup& g = groups_.list[static_cast<size_t>(index)];
        gain *= decibelsToGain(g.volume);
        index = g.parentIndex;
    }
    return gain;
}

// Returns an empty string on success and an error text otherwise; out is assigned only once the
// whole list has passed.
std::string FieldTraits<AudioMixerGroups>::readPlain(const Value& v, AudioMixerGroups& out) {
    if (!v.isArray()) return detail::describeMismatch("an array of groups", v);
    AudioMixerGroups groups;
    const Value::Array& items = v.asArray();
    if (items.empty()) return "a mixer needs at least one group";
    for (size_t i = 0; i < items.size(); ++i) {
        const Value& item = items[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!item.isObject()) return at + ": " + detail::describeMismatch("an object", item);
        AudioMixerGroup g;
        for (const auto& [key, x] : item.asObject()) {
            if (key == "name" || key == "parent" || key == "volumeParameter") {
                if (!x.isString())
                    return at + "." + key + ": " + detail::describeMismatch("a string", x);
                (key == "name"     ? g.name
                 : key == "parent" ? g.parent
                                   : g.volumeParameter) = x.asString();
            } else if (key == "volume") {
                if (!x.isNumber() || x.asNumber() < kMixerSilent || x.asNumber() > kMixerFull)
                    return at + ".volume: " + detail::describeMismatch("decibels from -80 to 0", x);
                g.volume = static_cast<float>(x.asNumber());
            } else {
                return at + ": unknown key '" + key +
                       "' (a group has \"name\", \"parent\", \"volumeParameter\" and \"volume\")";
            }
        }
        // The checks from here on wait until all keys are read, since they compare fields that may
        // come in any order.
        if (g.name.empty()) return at + ": a group needs a \"name\"";
        // Names and parameters must be unique because findGroup, setFloat and getFloat stop at the
        // first match, so a second group with the same one could not be reached.
        for (const AudioMixerGroup& earlier : groups.list) {
            if (earlier.name == g.name) return at + ": a second group named '" + g.name + "'";
            if (!g.volumeParameter.empty() && earlier.volumeParameter == g.volumeParameter)
                return at + ": parameter '" + g.volumeParameter + "' already sets group '" +
                       earlier.name + "'";
        }
        if (i == 0 && !g.parent.empty())
            return at + ": the first group is the top one and has no parent";
        if (i > 0) {
            if (g.parent.empty()) return at + ": group '" + g.name + "' needs a \"parent\"";
            // Only groups already accepted are searched, and this one is not among them yet, so a
            // group naming itself or a later group finds nothing. This keeps parentIndex below the
            // group's own index, which is what lets groupGain end. With Master, Music and Game
            // listed in that order, both children get 0.
            for (size_t k = 0; k < groups.list.size(); ++k)
                if (groups.list[k].name == g.parent) g.parentIndex = static_cast<int>(k);
            if (g.parentIndex < 0)
                return at + ": parent '" + g.parent + "' is not a group listed before '" + g.name +
                       "'";
        }
        groups.list.push_back(std::move(g));
    }
    out = std::move(groups);
    return {};
}

Value FieldTraits<AudioMixerGroups>::write(const AudioMixerGroups& groups, ResolveContext&) {
    Value::Array a;
    for (const AudioMixerGroup& g : groups.list) {
        // The volume is written even at its default of 0. parentIndex is left out because reading
        // works it out again from the parent's name.
        Value::Object o{{"name", Value(g.name)}, {"volume", Value(g.volume)}};
        if (!g.parent.empty()) o.emplace("parent", Value(g.parent));
        if (!g.volumeParameter.empty()) o.emplace("volumeParameter", Value(g.volumeParameter));
        a.push_back(Value(std::move(o)));
    }
    return Value(std::move(a));
}

std::string FieldTraits<AudioGroupName>::readPlain(const Value& v, AudioGroupName& out) {
    if (!v.isString()) return detail::describeMismatch("a mixer group name", v);
    // There is no context to load the mixer from here, so only the empty name, which needs no
    // lookup, can be accepted.
    if (!v.asString().empty())
        return "mixer group '" + v.asString() + "' needs the game's mixer to look it up in";
    out.name.clear();
    return {};
}

std::string FieldTraits<AudioGroupName>::read(const Value& v, AudioGroupName& out,
                                              ResolveContext& ctx) {
    if (!v.isString()) return detail::describeMismatch("a mixer group name", v);
    const std::string& name = v.asString();
    // An empty name skips the mixer altogether, so data that uses no group loads even when the
    // mixer cannot be read.
    if (!name.empty()) {
        std::string err;
        auto mixer = ctx.asset(AudioMixer::kMainMixer, *typeOf<AudioMixer>(), &err);
        if (!mixer) return "mixer group '" + name + "': " + err;
        // This checks the game's main mixer only. A mixer set on the sound service later may lack
        // the group, so the service looks the name up again when a sound starts.
        if (static_cast<const AudioMixer&>(*mixer).findGroup(name) < 0)
            return "the game's mixer (data/" + std::string(AudioMixer::kMainMixer) +
                   ".json) has no group '" + name + "'";
    }
    out.name = name;
    return {};
}

}  // namespace engine
