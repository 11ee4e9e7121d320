// The authored data under assets/: the build list, scene and template files,
// and data assets, each read once and kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Value.h"

namespace engine {

class Log;
class World;

struct BuildEntry {
    std::string name;  // the scene's name, e.g. "level 1"
    std::string file;  // relative to the assets folder, e.g. "scenes/level1.json"
};

// Why a name that data gives for a file under the assets folder ("templates/fx/PaperHole",
// "sounds/shot.wav") could reach outside it, or empty when it stays inside: no absolute path,
// no ".." or "." part, no empty part, no backslash or NUL byte.
std::string assetPathError(std::string_view relative);

class Assets {
public:
    // extraScenes: a second list of scenes (same form as build.json, relative to the
    // folder) appended after the build list, for scenes that tests and tools open but no
    // player reaches; empty for the game.
    Assets(World& owner, std::string folder, Log& log, std::string extraScenes = {});

    const std::string& folder() const { return folder_; }
    // The scenes in build-index order (assets/build.json, then the extra list).
    // Empty when a file does not fit; buildListError() then says why.
    const std::vector<BuildEntry>& buildList();
    const std::string& buildListError();

    // A JSON file below the assets folder, parsed once. Null with *error set
    // (naming the file) when it cannot be read or is malformed.
    std::shared_ptr<const Value> file(const std::string& relativePath, std::string* error);
    // Parses a file outside the cache (background loads call this off the frame thread).
    static std::shared_ptr<const Value> readFile(const std::string& path, std::string* error);
    // Puts an already parsed file in the cache.
    void remember(const std::string& relativePath, std::shared_ptr<const Value> v);

    // assets/templates/<name>.json
    TemplateRef templateNamed(std::string_view name, std::string* error);
    // assets/data/<name>.json, holding {"type": ..., "fields": {...}}.
    std::shared_ptr<DataAsset> asset(std::string_view name, const TypeInfo& type,
                                     std::string* error);

    // Templates made in code (tests, tools).
    void addTemplate(std::string name, Value root);

    // Layer names, from the build list's "layers" table; -1 / "" when unknown.
    int layerByName(std::string_view name);
    std::string layerName(int layer);

private:
    World* owner_;
    std::string folder_;
    Log& log_;
    std::string extraScenes_;
    bool buildListRead_ = false;
    std::vector<BuildEntry> buildList_;
    std::vector<std::string> layerNames_ = std::vector<std::string>(32);
    std::string buildListError_;
    std::map<std::string, std::shared_ptr<const Value>, std::less<>> files_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets_;
};

}  // namespace engine
