// Puts the engine's services together for the driver, the autoplay bot and the window.
#include "app/Host.h"

#include <algorithm>

#include "app/ControlScheme.h"
#include "engine/Services.h"
#include "engine/core/Assets.h"
#include "engine/online/Backends.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PrefsService.h"

namespace app {

static engine::WorldSettings settingsFor(const Options& o) {
    engine::WorldSettings s;
    if (!o.assetsDir.empty()) s.assetsFolder = o.assetsDir;
    s.extraScenes = o.testScenes;
    s.seed = o.seed;
    // Headless runs (the driver, the autoplay bot) must play the same frames
    // every time, so background loads parse on the frame thread there and
    // proceed in slices; the window reads scene files on another thread.
    // main() settles on headless before the host is made when no window can
    // be had, so a run that falls back plays the same frames as --headless.
    s.parseOffThread = !o.headless && !o.drive && !o.autoplay && o.screenshot.empty();
    return s;
}

Host::Host(const Options& options)
    : options_(options), world_(std::make_unique<engine::World>(settingsFor(options))) {
    engine::addHeadlessServices(*world_, options.screenWidth, options.screenHeight);
    // Touch controls headless; mouse and keyboard where the window has a
    // mouse, or the player stored that choice.
    world_->addService(std::make_unique<ControlScheme>());
}

Host::~Host() = default;

engine::OnlineSettings Host::onlineSettings(const std::filesystem::path& folder) {
    engine::OnlineSettings s;
    s.backend = options_.services;
    s.signedIn = options_.signedIn;
    s.dataFolder = folder;
    // A driver session steps frames on command and taps like a finger; a card
    // that stayed up for seconds would take its taps. There the cards end,
    // watched, as soon as they are shown; a screenshot shows them as a player sees them.
    s.instantCards = options_.drive && options_.screenshot.empty();
    // The leaderboards' identities are the game's configuration, kept with
    // its other service identities.
    std::string err;
    auto ids = world_->assets().file("data/online/ServiceIdentities.json", &err);
    const engine::Value* fields = ids ? ids->find("fields") : nullptr;
    auto text = [&](const char* name) {
        const engine::Value* v = fields ? fields->find(name) : nullptr;
        return v && v->isString() ? v->asString() : std::string();
    };
    if (!fields)
        world_->log().warning("services: " +
                              (err.empty() ? "no fields in the service identities" : err));
    if (std::string hs = text("highScoreLeaderboard"); !hs.empty()) {
        s.cloudBoards = {{"highScore", hs}};
        s.boardTitles[hs] = text("highScoreLeaderboardTitle");
    }
    if (std::string ch = text("challengeLeaderboard"); !ch.empty())
        s.boardTitles[ch] = text("challengeLeaderboardTitle");
    return s;
}

std::string Host::start() {
    // The player's progress lives in the data folder; a damaged file is moved
    // aside by the store itself and play starts from an empty one.
    std::filesystem::path folder = engine::defaultDataFolder(options_.dataDir);
    world_->addService(std::make_unique<engine::PrefsService>(
        engine::PreferenceStore::openFile(folder / engine::kPreferenceFileName, world_->log())));
    world_->addService(engine::makeOnlineServices(onlineSettings(folder), world_->log()));
    if (options_.scene.empty()) return world_->loadSceneNow(0);
    const auto& list = world_->assets().buildList();
    if (std::none_of(list.begin(), list.end(),
                     [&](const engine::BuildEntry& e) { return e.name == options_.scene; })) {
        std::string names;
        for (const engine::BuildEntry& e : list)
            names += (names.empty() ? "\"" : ", \"") + e.name + "\"";
        return "--scene: there is no scene \"" + options_.scene + "\"; the scenes are " +
               (names.empty() ? "none (" + world_->assets().buildListError() + ")" : names);
    }
    // A player always passes the main menu, whose first-run step writes the
    // defaults a stage relies on (control scales among them); starting at
    // another scene goes through it for one frame first.
    if (options_.scene != "MainMenu5" && world_->loadSceneNow("MainMenu5").empty())
        world_->step(options_.frameTime);
    return world_->loadSceneNow(options_.scene);
}

}  // namespace app
