// Sound clips: the catalogue of every sound the game can play, a data asset
// (assets/data/sounds/Clips.json) that names each clip with its sound file and
// its length. Components refer to clips by name; a name missing from the
// catalogue is refused when the scene, template or asset that uses it loads.
//
//   {"type": "AudioClipCatalogue",
//    "fields": {"clips": {"beep": {"file": "sounds/beep.wav", "length": 0.4}}}}
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Registry.h"

namespace engine {

class World;

struct AudioClip {
    std::string name;
    // Below the assets folder; only the desktop sound device reads it.
    std::string file;
    // Seconds at pitch 1; a source plays this long before isPlaying turns false.
    double length = 0;
};
// An empty reference means "no clip".
using AudioClipRef = std::shared_ptr<const AudioClip>;

// The clips by name, as the catalogue file lists them.
struct AudioClipList {
    std::map<std::string, AudioClipRef, std::less<>> byName;
};

class AudioClipCatalogue : public DataAsset {
public:
    // The asset name of the game's catalogue.
    static constexpr const char* kAssetName = "sounds/Clips";

    static void registerType(TypeBuilder<AudioClipCatalogue>& t);

    // Null when the catalogue has no clip of that name.
    AudioClipRef find(std::string_view name) const;
    // Adds or replaces a clip (tests and tools). The length must be positive
    // and finite; otherwise nothing changes and the answer is false.
    bool add(std::string name, double length, std::string file = {});
    const AudioClipList& clips() const { return clips_; }

    // The game's catalogue in a world; null with *error set when it cannot be read.
    static std::shared_ptr<AudioClipCatalogue> of(World& world, std::string* error);

private:
    AudioClipList clips_;
};

template <>
struct FieldTraits<AudioClipList> {
    static const char* typeName() { return "sound clip list"; }
    static std::string readPlain(const Value& v, AudioClipList& out);
    static std::string read(const Value& v, AudioClipList& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(const AudioClipList& list, ResolveContext&);
};

// A clip field: written as the clip's name (or null), looked up in the game's catalogue.
template <>
struct FieldTraits<AudioClipRef> {
    static const char* typeName() { return "sound clip"; }
    static std::string readPlain(const Value&, AudioClipRef&) {
        return "a sound clip needs the clip catalogue to look it up in";
    }
    static std::string read(const Value& v, AudioClipRef& out, ResolveContext& ctx);
    static Value write(const AudioClipRef& clip, ResolveContext&) {
        return clip ? Value(clip->name) : Value();
    }
};

}  // namespace engine
