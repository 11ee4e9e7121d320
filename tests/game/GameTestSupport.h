// A game world for tests: every headless service, an in-memory preference
// store, the game's own assets, a fixed frame time and a seeded random source.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widget.h"

namespace gametest {

class GameWorld {
public:
    explicit GameWorld(uint64_t seed = 1, double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {
        engine::log().setEcho(false);
        engine::WorldSettings s;
        s.seed = seed;
        s.parseOffThread = false;
        world_ = std::make_unique<engine::World>(s);
        engine::addHeadlessServices(*world_);
        world_->addService(
            std::make_unique<engine::PrefsService>(engine::PreferenceStore::inMemory()));
    }

    engine::World& world() { return *world_; }
    engine::PreferenceStore& prefs() { return engine::prefs(*world_); }

    // Loads a scene of the build list at once; fails the test when it does not load.
    void load(const std::string& scene) {
        std::string err = world_->loadSceneNow(scene);
        ASSERT_EQ(err, "") << err;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->step(frameTime_);
    }
    void seconds(double s) { frames(static_cast<int>(std::ceil(s / frameTime_ - 1e-9))); }

    engine::GameObject* object(const std::string& path) {
        std::string err;
        engine::GameObject* o = world_->findPath(path, &err);
        EXPECT_NE(o, nullptr) << err;
        return o;
    }
    template <class T>
    T* component(const std::string& path) {
        engine::GameObject* o = object(path);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path << " has no such component";
        return c;
    }

    // A press and release of the primary pointer at the centre of an element,
    // through the event system, as a finger would. Answers whether something was clicked.
    bool tap(const std::string& path) { return !tapClicks(path).empty(); }

    // The same press, answering the paths of what took the click (something else on top may).
    std::vector<std::string> tapClicks(const std::string& path) {
        std::vector<std::string> clicked;
        engine::GameObject* o = object(path);
        if (!o) return clicked;
        engine::ScreenRect rect;
        for (engine::Widget* w : o->getComponents<engine::Widget>())
            if (w->rect().w > 0) {
                rect = w->rect();
                break;
            }
        auto* in = world_->service<engine::Input>();
        auto* events = world_->service<engine::EventSystem>();
        in->setMousePosition(rect.center());
        in->setMouseButton(engine::kMouseLeft, true);
        auto note = [&] {
            for (const engine::Ref<engine::GameObject>& c : events->clicksThisFrame())
                // A click that loaded another scene leaves no object to name.
                clicked.push_back(c ? c->path() : std::string("(gone with its scene)"));
        };
        frames(1);
        note();
        in->setMouseButton(engine::kMouseLeft, false);
        frames(1);
        note();
        return clicked;
    }

private:
    double frameTime_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace gametest
