// The preference store as a service of the world, so components reach it
// through the world they live in.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

class PrefsService : public Service {
public:
    explicit PrefsService(std::unique_ptr<PreferenceStore> store) : store_(std::move(store)) {}
    PreferenceStore& store() { return *store_; }

private:
    std::unique_ptr<PreferenceStore> store_;
};

// The world's preference store. A world without one (a unit test that did
// not set one up) gets an in-memory store on first use.
inline PreferenceStore& prefs(World& world) {
    if (auto* s = world.service<PrefsService>()) return s->store();
    return world.addService(std::make_unique<PrefsService>(PreferenceStore::inMemory()))->store();
}

}  // namespace engine
