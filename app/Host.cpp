// Puts the engine's services together for the driver, the autoplay bot and the window.
#include "app/Host.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/device/Application.h"
#include "engine/device/Device.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PrefsService.h"
#include "engine/physics/PhysicsService.h"
#include "engine/render/ParticleService.h"
#include "engine/ui/EventSystem.h"

namespace app {

static engine::WorldSettings settingsFor(const Options& o) {
    engine::WorldSettings s;
    if (!o.assetsDir.empty()) s.assetsFolder = o.assetsDir;
    s.seed = o.seed;
    return s;
}

Host::Host(const Options& options)
    : options_(options), world_(std::make_unique<engine::World>(settingsFor(options))) {
    engine::World& w = *world_;
    auto* screen = w.addService(std::make_unique<engine::Screen>());
    screen->setSize(options.screenWidth, options.screenHeight);
    w.addService(std::make_unique<engine::Device>());
    w.addService(std::make_unique<engine::Application>());
    // Before any scene loads, so colliders find it as they are enabled.
    w.addService(std::make_unique<engine::PhysicsService>(w));
    // Headless sound: plays are recorded, no device is opened. The window swaps in its own backend.
    w.addService(std::make_unique<engine::AudioService>(w));
    w.addService(std::make_unique<engine::ParticleService>());
    w.addService(std::make_unique<engine::AnimationService>());
    auto* input = w.addService(std::make_unique<engine::Input>());
    input->setScreenSize(screen->size());
    w.addService(std::make_unique<engine::EventSystem>(w));
}

Host::~Host() = default;

std::string Host::start() {
    // The player's progress lives in the data folder; a damaged file is moved
    // aside by the store itself and play starts from an empty one.
    std::filesystem::path folder = engine::defaultDataFolder(options_.dataDir);
    world_->addService(std::make_unique<engine::PrefsService>(
        engine::PreferenceStore::openFile(folder / engine::kPreferenceFileName, world_->log())));
    if (!options_.scene.empty()) return world_->loadSceneNow(options_.scene);
    return world_->loadSceneNow(0);
}

}  // namespace app
