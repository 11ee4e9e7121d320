// Puts the engine's services together for the driver, the autoplay bot and the window.
#include "app/Host.h"

namespace app {

static engine::WorldSettings settingsFor(const Options& o) {
    engine::WorldSettings s;
    if (!o.assetsDir.empty()) s.assetsFolder = o.assetsDir;
    s.seed = o.seed;
    return s;
}

Host::Host(const Options& options)
    : options_(options), world_(std::make_unique<engine::World>(settingsFor(options))) {}

Host::~Host() = default;

std::string Host::start() {
    if (!options_.scene.empty()) return world_->loadSceneNow(options_.scene);
    return world_->loadSceneNow(0);
}

}  // namespace app
