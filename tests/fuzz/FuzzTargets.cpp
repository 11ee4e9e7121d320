// The fuzz targets: each builds what the game builds from the bytes and checks the promises
// that hold for any input (a driver answer is one JSON object with "ok"; a damaged store file
// is moved aside byte for byte, never rewritten).
#include "tests/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Host.h"
#include "engine/Services.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PrefsService.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// A fault in a promise: say which and stop, so that the fuzzer keeps the input.
[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("rd-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("rd-fuzz-" + std::to_string(::getpid())),
                           ec);
        });
        return d;
    }();
    return dir;
}

std::string bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void writeFile(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct QuietLog {
    QuietLog() { engine::log().setEcho(false); }
};

}  // namespace

void driverLine(const uint8_t* data, size_t size) {
    static QuietLog quiet;
    // One game for every line, as one driver session takes many lines.
    static app::Host* host = [] {
        app::Options o;
        o.headless = true;
        o.drive = true;
        o.dataDir = (scratch() / "driver-data").string();
        o.testScenes = "tests/scenes.json";
        o.scene = "EngineTest";
        auto* h = new app::Host(o);
        if (std::string err = h->start(); !err.empty()) broken("the game did not start: " + err);
        return h;
    }();
    static app::Driver driver(*host);
    std::string text = bytes(data, size);
    // The driver reads one line at a time; a newline ends the line as it would there.
    if (size_t nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    const std::string answer = driver.handle(text);
    std::string err;
    auto parsed = engine::parseJson(answer, &err);
    if (!parsed || !parsed->isObject() || !parsed->find("ok") || !parsed->find("ok")->isBool())
        broken("the answer is not a JSON object with \"ok\": " + answer.substr(0, 200));
    host->world().log().takeLines();
}

namespace {
// A fresh world for each scene: what one scene leaves behind (objects kept across loads, a
// load it asked for) would otherwise decide what the next input meets.
std::unique_ptr<engine::World> sceneWorld() {
    static QuietLog quiet;
    engine::WorldSettings s;
    s.parseOffThread = false;
    auto w = std::make_unique<engine::World>(s);
    engine::addHeadlessServices(*w);
    w->addService(std::make_unique<engine::PrefsService>(engine::PreferenceStore::inMemory()));
    return w;
}
}  // namespace

std::string loadScene(std::string_view text) {
    const std::unique_ptr<engine::World> owner = sceneWorld();
    engine::World& world = *owner;
    const fs::path file = scratch() / "scene.json";
    writeFile(file, text);
    // Scene files are named relative to the assets folder; this one lies outside it on purpose,
    // which only code may do.
    const std::string relative = fs::relative(file, world.settings().assetsFolder).string();
    std::string err = world.loadSceneFile(relative, "fuzz");
    if (err.empty()) {
        // A scene that loads must also run.
        for (int i = 0; i < 3; ++i)
            world.step(1.0 / 60.0);
    }
    world.log().takeLines();
    // RD_FUZZ_VERBOSE=1 says what became of each input, for looking into a reproducer.
    if (std::getenv("RD_FUZZ_VERBOSE")) std::fprintf(stderr, "fuzz: scene: %s\n", err.c_str());
    return err;
}

void sceneFile(const uint8_t* data, size_t size) {
    loadScene(bytes(data, size));
}

void dataFile(const uint8_t* data, size_t size) {
    static QuietLog quiet;
    const std::string text = bytes(data, size);
    const fs::path assets = scratch() / "assets";
    fs::create_directories(assets / "data");
    writeFile(assets / "data" / "fuzz.json", text);
    {
        // A fresh world each time: the assets are read once and kept.
        engine::WorldSettings s;
        s.assetsFolder = assets.string();
        engine::World world(s);
        std::string err;
        auto v = engine::parseJson(text, &err);
        const engine::Value* type = v ? v->find("type") : nullptr;
        const engine::TypeInfo* t = type && type->isString()
                                        ? engine::Registry::instance().find(type->asString())
                                        : nullptr;
        if (!t || !t->isAsset) {
            for (const engine::TypeInfo* any : engine::Registry::instance().all())
                if (any->isAsset) t = any;
        }
        if (t) world.assets().asset("fuzz", *t, &err);
    }
    engine::parseAnimatorController(text, "fuzz.json");
}

void storeOpen(const uint8_t* data, size_t size) {
    static QuietLog quiet;
    if (size == 0) return;
    const int mode = data[0] % 4;
    const std::string rest = bytes(data + 1, size - 1);
    const fs::path dir = scratch() / "store";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / engine::kPreferenceFileName;
    const fs::path wal = fs::path(file.string() + "-wal");

    // A sound store with a few keys, kept as it stands after the game was killed.
    static const std::pair<std::string, std::string> sound = [] {
        const fs::path live = scratch() / "sound-store";
        fs::remove_all(live);
        fs::create_directories(live);
        const fs::path f = live / engine::kPreferenceFileName;
        engine::Log log;
        log.setEcho(false);
        auto store = engine::PreferenceStore::openFile(f, log);
        for (int i = 0; i < 8; ++i)
            store->setInt("key." + std::to_string(i), i * 7);
        std::pair<std::string, std::string> out{readFile(f), readFile(f.string() + "-wal")};
        return out;
    }();

    std::string db = rest;
    if (mode == 1) {
        db = rest.substr(0, rest.size() / 2);
        writeFile(wal, rest.substr(rest.size() / 2));
    } else if (mode == 2) {
        db = sound.first;
        writeFile(wal, rest);
    } else if (mode == 3) {
        db = sound.first;
        const size_t at = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]) * 37 % (db.size() + 1);
        const std::string over = rest.empty() ? std::string() : rest.substr(1);
        db.replace(at, std::min(over.size(), db.size() - at), over);
        writeFile(wal, sound.second);
    }
    writeFile(file, db);

    engine::Log log;
    log.setEcho(false);
    bool saved = false;
    {
        auto store = engine::PreferenceStore::openFile(file, log);
        store->entries();
        store->setInt("after", 1);
        saved = store->lastError().empty();
    }
    // A file the store gave up on is kept whole beside it, never rewritten.
    const fs::path aside = fs::path(file.string() + ".damaged-1");
    if (fs::exists(aside) && readFile(aside) != db) broken("the file moved aside is not the file");
    {
        // And the store opens again afterwards.
        auto again = engine::PreferenceStore::openFile(file, log);
        if (saved && again->getInt("after") != 1)
            broken("a write acknowledged without error did not survive a restart");
    }
}

const Target* findTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace fuzz
