// The clip catalogue and the reading of clip names in data.
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

// Turns catalogue data into shared clip entries, and turns a clip name in other data into one of
// them. The list reader builds a complete map before it touches the field, so refused data leaves
// the old clips in place. Reading a clip reference gets the catalogue from the resolve context and
// then goes through find. Since references are shared pointers, an entry replaced in the map lives
// on while something still holds it.
void AudioClipCatalogue::registerType(TypeBuilder<AudioClipCatalogue>& t) {
    t.field("clips", &AudioClipCatalogue::clips_);
}
RD_REGISTER_ASSET(AudioClipCatalogue)

AudioClipRef AudioClipCatalogue::find(std::string_view name) const {
    auto it = clips_.byName.find(name);
    return it == clips_.byName.end() ? nullptr : it->second;
}

bool AudioClipCatalogue::add(std::string name, double length, std::string file) {
    // Written as !(length > 0) so that NaN fails too, as it would slip past length <= 0; isfinite
    // then stops infinity.
    if (name.empty() || !(length > 0) || !std::isfinite(length)) return false;
    if (file.empty()) file = "sounds/" + name + ".wav";
    // The name is copied here because the map key below takes the original by move.
    auto clip = std::make_shared<AudioClip>(AudioClip{name, std::move(file), length});
    clips_.byName[std::move(name)] = std::move(clip);
    return true;
}

std::shared_ptr<AudioClipCatalogue> AudioClipCatalogue::of(World& world, std::string* error) {
    const TypeInfo* type = typeOf<AudioClipCatalogue>();
    // Asking for exactly this type is what makes the unchecked cast below valid; a null result
    // stays null through it.
    auto a = world.assets().asset(kAssetName, *type, error);
    return std::static_pointer_cast<AudioClipCatalogue>(a);
}

std::string FieldTraits<AudioClipList>::readPlain(const Value& v, AudioClipList& out) {
    if (!v.isObject()) return detail::describeMismatch("an object of clip names", v);
    AudioClipList list;
    for (const auto& [name, entry] : v.asObject()) {
        std::string at = "'" + name + "': ";
        if (name.empty()) return "a clip needs a name";
        // The name has to pass as a path even when "file" is given, because the default file below
        // is built from it. An entry {"beep": {"length": 0.4}} gets "sounds/beep.wav".
        if (std::string bad = assetPathError(name); !bad.empty()) return at + bad;
        if (!entry.isObject()) return at + detail::describeMismatch("an object", entry);
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->file = "sounds/" + name + ".wav";
        bool hasLength = false;
        for (const auto& [key, x] : entry.asObject()) {
            if (key == "file") {
                if (!x.isString() || x.asString().empty())
                    return at + "file: " + detail::describeMismatch("a file name", x);
                if (std::string bad = assetPathError(x.asString()); !bad.empty())
                    return at + "file: " + bad;
                clip->file = x.asString();
            } else if (key == "length") {
                if (!x.isNumber() || !(x.asNumber() > 0) || !std::isfinite(x.asNumber()))
                    return at +
                           "length: " + detail::describeMismatch("a length above 0 seconds", x);
                clip->length = x.asNumber();
                hasLength = true;
            } else {
                return at + "unknown key '" + key + "' (a clip has \"file\" and \"length\")";
            }
        }
        // Unlike the file, the length has no usable default: at 0 a source would count as finished
        // the moment it started.
        if (!hasLength) return at + "needs a \"length\" in seconds";
        list.byName.emplace(name, std::move(clip));
    }
    out = std::move(list);
    return {};
}

Value FieldTraits<AudioClipList>::write(const AudioClipList& list, ResolveContext&) {
    Value::Object o;
    // The file is written even if it came from the default, so a clip read with only a length is
    // saved with both keys.
    for (const auto& [name, clip] : list.byName)
        o.emplace(name, Value(Value::Object{{"file", Value(clip->file)},
                                            {"length", Value(clip->length)}}));
    return Value(std::move(o));
}

std::string FieldTraits<AudioClipRef>::read(const Value& v, AudioClipRef& out,
                                            ResolveContext& ctx) {
    if (v.isNull()) {
        out = nullptr;
        return {};
    }
    // Only null clears the reference. An empty string goes on to the lookup and is refused, as
    // neither the reader nor add accepts an empty name.
    if (!v.isString()) return detail::describeMismatch("a sound clip name or null", v);
    std::string err;
    auto asset = ctx.asset(AudioClipCatalogue::kAssetName, *typeOf<AudioClipCatalogue>(), &err);
    if (!asset) return "sound clip '" + v.asString() + "': " + err;
    auto clip = static_cast<const AudioClipCatalogue&>(*asset).find(v.asString());
    if (!clip)
        return "no sound clip '" + v.asString() + "' in the clip catalogue (data/" +
               AudioClipCatalogue::kAssetName + ".json)";
    out = std::move(clip);
    return {};
}

}  // namespace engine
