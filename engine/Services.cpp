// One place that knows every service a running game needs.
#include "engine/Services.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/device/Application.h"
#include "engine/device/Device.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsService.h"
#include "engine/render/ParticleService.h"
#include "engine/render/TargetPalette.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Registers the services on the world, which must outlive them because audio, events and physics
// are built with a reference to it. The screen comes first and gets its size at once, because
// input is then given that size from it; moving the input lines above the screen's would leave no
// size to pass. Call this once on a fresh world, before loading scenes.
void addHeadlessServices(World& w, int screenWidth, int screenHeight) {
    auto* screen = w.addService(std::make_unique<Screen>());
    screen->setSize(screenWidth, screenHeight);
    w.addService(std::make_unique<Device>());
    w.addService(std::make_unique<Application>());
    w.addService(std::make_unique<AudioService>(w));
    w.addService(std::make_unique<ParticleService>());
    w.addService(std::make_unique<TargetPalette>());
    w.addService(std::make_unique<AnimationService>());
    auto* input = w.addService(std::make_unique<Input>());
    input->setScreenSize(screen->size());
    w.addService(std::make_unique<EventSystem>(w));
    w.addService(std::make_unique<PhysicsService>(w));
}

}  // namespace engine
