// Reading the build list, scene and template files and data assets.
#include "engine/core/Assets.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Turns asset names into parsed data kept in maps, so a file is parsed once and later requests
// share the result. The build list, templates and data assets are read through file(), which
// parses with readFile() and caches only successes, so a failed read can be tried again. Scene
// files, templates and data assets named by authored data pass assetPathError before a path is
// built from them. Failures reach the caller through its error string, except those of the build
// list, which are logged and kept for buildListError().
std::string assetPathError(std::string_view relative) {
    auto refuse = [&](const char* why) {
        return "'" + std::string(relative) + "': " + why +
               "; names of asset files stay inside the assets folder";
    };
    if (relative.empty()) return refuse("the name is empty");
    if (relative.front() == '/') return refuse("the name is an absolute path");
    if (relative.find('\\') != std::string_view::npos) return refuse("the name holds a backslash");
    if (relative.find('\0') != std::string_view::npos) return refuse("the name holds a NUL byte");
    size_t start = 0;
    // Checks one part between slashes per round. For "fx//a" the first part is "fx", then start
    // and slash are both 3 and the empty part is refused. On the last part slash is npos, and
    // substr cuts the huge count down to the rest of the name.
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string_view part = relative.substr(start, slash - start);
        if (part.empty()) return refuse("the name has an empty part (\"//\" or a trailing '/')");
        if (part == "." || part == "..") return refuse("the name has a '.' or '..' part");
        if (slash == std::string_view::npos) return {};
        start = slash + 1;
    }
}

Assets::Assets(World& owner, std::string folder, Log& log, std::string extraScenes)
    : owner_(&owner), folder_(std::move(folder)), log_(log), extraScenes_(std::move(extraScenes)) {}

// Works from its arguments alone and touches no cache, so the result is found by file() only after
// it is handed to remember(). The error string must not be null, as it is written on failure.
std::shared_ptr<const Value> Assets::readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string perr;
    auto v = parseJson(ss.str(), &perr);
    if (!v) {
        *error = path + ": malformed JSON: " + perr;
        return nullptr;
    }
    return std::make_shared<const Value>(std::move(*v));
}

std::shared_ptr<const Value> Assets::file(const std::string& relativePath, std::string* error) {
    auto it = files_.find(relativePath);
    if (it != files_.end()) return it->second;
    auto v = readFile(folder_ + "/" + relativePath, error);
    // A null result is not stored, so a file that was missing or malformed is read afresh on the
    // next request.
    if (v) files_.emplace(relativePath, v);
    return v;
}

void Assets::remember(const std::string& relativePath, std::shared_ptr<const Value> v) {
    // Replaces an entry already cached, unlike the emplace in file(). Templates and data assets
    // already built from the older value are kept in their own maps and do not change.
    files_[relativePath] = std::move(v);
}

// Reads one list's "scenes" array onto the end of out; answers what does not fit.
static std::string readSceneList(const std::string& listFile, const Value& v,
                                 std::vector<BuildEntry>& out) {
    const Value* scenes = v.find("scenes");
    if (!scenes || !scenes->isArray()) return listFile + ": needs a \"scenes\" array";
    for (size_t i = 0; i < scenes->asArray().size(); ++i) {
        const Value& s = scenes->asArray()[i];
        const Value* name = s.find("name");
        const Value* f = s.find("file");
        std::string at = listFile + ": scenes[" + std::to_string(i) + "]";
        if (!name || !name->isString() || !f || !f->isString())
            return at + ": needs \"name\" and \"file\" strings";
        if (std::string bad = assetPathError(f->asString()); !bad.empty())
            return at + ".file: " + bad;
        // out may already hold the scenes of build.json when the extra list is read, so a name
        // must be unique across both lists, not just within its own.
        for (const BuildEntry& e : out)
            if (e.name == name->asString())
                return at + ": the scene name '" + e.name + "' is listed twice";
        out.push_back({name->asString(), f->asString()});
    }
    return {};
}

const std::vector<BuildEntry>& Assets::buildList() {
    if (buildListRead_) return buildList_;
    // Set before reading, so a failure is logged once and later calls return the same empty list
    // instead of trying again.
    buildListRead_ = true;
    std::string err;
    auto v = file("build.json", &err);
    // Clears the list because readSceneList may have appended entries before it met the bad one;
    // callers see a whole list or an empty one.
    auto fail = [&](const std::string& msg) -> const std::vector<BuildEntry>& {
        buildListError_ = msg;
        buildList_.clear();
        log_.warning(msg);
        return buildList_;
    };
    if (!v) return fail(err);
    if (std::string e = readSceneList("build.json", *v, buildList_); !e.empty()) return fail(e);
    if (const Value* layers = v->find("layers")) {
        if (!layers->isObject())
            return fail("build.json: \"layers\" must map layer numbers to names");
        for (const auto& [k, n] : layers->asObject()) {
            char* end = nullptr;
            // The number must reach the end of the key: "12" gives layer 12, "12a" stops at the
            // 'a' and is refused, and "32" is past the last of the 32 slots.
            long idx = std::strtol(k.c_str(), &end, 10);
            if (*end != '\0' || idx < 0 || idx > 31 || !n.isString())
                return fail("build.json: layers." + k +
                            ": expected a layer number 0 to 31 naming a string");
            layerNames_[static_cast<size_t>(idx)] = n.asString();
        }
    }
    // Appended last, so the scenes of build.json keep the same build indices with or without the
    // extra list. A fault in the extra list still empties the whole list.
    if (!extraScenes_.empty()) {
        auto extra = file(extraScenes_, &err);
        if (!extra) return fail(err);
        if (std::string e = readSceneList(extraScenes_, *extra, buildList_); !e.empty())
            return fail(e);
    }
    return buildList_;
}

const std::string& Assets::buildListError() {
    // Forces the read first; otherwise the error would be empty merely because nobody had asked
    // for the list yet.
    buildList();
    return buildListError_;
}

int Assets::layerByName(std::string_view name) {
    buildList();
    // Unnamed layers hold empty strings, so an empty name has to be skipped or it would match the
    // first of them. When two layers share a name, the lower number wins.
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (!name.empty() && layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Assets::layerName(int layer) {
    buildList();
    if (layer < 0 || layer > 31) return {};
    return layerNames_[static_cast<size_t>(layer)];
}

TemplateRef Assets::templateNamed(std::string_view name, std::string* error) {
    // The cache is asked before the path check, so a template added in code is found under its
    // name without a file and takes the place of one that exists on disk.
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    if (std::string bad = assetPathError(name); !bad.empty()) {
        *error = "template " + bad;
        return nullptr;
    }
    std::string rel = "templates/" + std::string(name) + ".json";
    std::string err;
    auto v = file(rel, &err);
    if (!v) {
        *error = "template '" + std::string(name) + "': " + err;
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->name = std::string(name);
    t->file = rel;
    t->root = *v;
    templates_.emplace(std::string(name), t);
    return t;
}

void Assets::addTemplate(std::string name, Value root) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = "(made in code) " + name;
    t->root = std::move(root);
    // Overwrites an earlier template of the same name, whether it was made in code or read from a
    // file.
    templates_[name] = t;
}

namespace {
// Resolves references while the fields of one data asset are set. A field that asks for a scene
// object gets an error here, which asset() then reports with the field's name.
class AssetContext : public ResolveContext {
public:
    explicit AssetContext(World* w) : world_(w) {}
    World& world() override { return *world_; }
    GameObject* object(std::string_view, std::string* error) override {
        *error = "a data asset cannot refer to scene objects";
        return nullptr;
    }

private:
    World* world_;
};
}  // namespace

std::shared_ptr<DataAsset> Assets::asset(std::string_view name, const TypeInfo& type,
                                         std::string* error) {
    auto it = assets_.find(name);
    if (it != assets_.end()) {
        // A cached asset is checked again, since the same name may be asked for as another type.
        // An asset of a type derived from the requested one is accepted.
        if (!it->second->type()->isA(type)) {
            *error = "asset '" + std::string(name) + "' is a " + it->second->type()->name +
                     ", not a " + type.name;
            return nullptr;
        }
        return it->second;
    }
    if (std::string bad = assetPathError(name); !bad.empty()) {
        *error = "asset " + bad;
        return nullptr;
    }
    std::string rel = "data/" + std::string(name) + ".json";
    std::string err;
    auto v = file(rel, &err);
    if (!v) {
        *error = "asset '" + std::string(name) + "': " + err;
        return nullptr;
    }
    const Value* t = v->find("type");
    if (!t || !t->isString()) {
        *error = rel + ": needs a \"type\" string";
        return nullptr;
    }
    const TypeInfo* actual = Registry::instance().find(t->asString());
    // The registry also holds component types, so finding the name is not enough before
    // createAsset is called.
    if (!actual || !actual->isAsset) {
        *error = rel + ": unknown data asset type '" + t->asString() + "'";
        return nullptr;
    }
    if (!actual->isA(type)) {
        *error = rel + ": is a " + actual->name + ", not a " + type.name;
        return nullptr;
    }
    std::shared_ptr<DataAsset> a(actual->createAsset().release());
    a->type_ = actual;
    a->assetName_ = std::string(name);
    // Without "fields" the asset keeps the defaults of its type, but still goes through the check
    // below.
    if (const Value* fields = v->find("fields")) {
        if (!fields->isObject()) {
            *error = rel + ": \"fields\" must be an object";
            return nullptr;
        }
        // Data assets may name templates and other assets, never scene objects.
        AssetContext ctx(owner_);
        for (const auto& [key, value] : fields->asObject()) {
            const FieldInfo* f = actual->field(key);
            if (!f) {
                *error = rel + ": " + actual->name + "." + key + ": no such field";
                return nullptr;
            }
            // The first field that fails ends the load, and the partly filled asset is dropped
            // with its last reference.
            std::string ferr = f->set(*a, value, ctx);
            if (!ferr.empty()) {
                *error = rel + ": " + actual->name + "." + key + ": " + ferr;
                return nullptr;
            }
        }
    }
    // Values that only make sense together, as for scene objects.
    if (actual->check) {
        std::string cerr = actual->check(*a);
        if (!cerr.empty()) {
            *error = rel + ": " + actual->name + ": " + cerr;
            return nullptr;
        }
    }
    // Cached only after every field and the combined check have passed, so a rejected asset is
    // never handed out later.
    assets_.emplace(std::string(name), a);
    return a;
}

}  // namespace engine
