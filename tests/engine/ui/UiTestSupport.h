// A world with the Input service and the event system, and helpers that feed
// taps, touches and drags one frame at a time, as the platform layer would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Widget.h"

namespace uitest {

using engine::GameObject;
using engine::PointerEventKind;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

inline constexpr double kFrame = 1.0 / 60.0;

// What a handler saw, with objects by name so that failures read plainly.
struct Seen {
    PointerEventKind kind;
    int pointerId;
    Vec2 position;
    Vec2 delta;
    std::string under;
    std::string press;
};

inline std::string nameOf(const GameObject* o) {
    return o ? o->name() : "(none)";
}

// A component that takes the kinds of pointer events it is told to and writes them down.
class EventRecorder : public engine::Component, public engine::PointerHandler {
public:
    std::vector<PointerEventKind> takes;
    std::vector<Seen> seen;

    bool handles(PointerEventKind kind) const override {
        for (PointerEventKind k : takes)
            if (k == kind) return true;
        return false;
    }
    void onPointerDown(const engine::PointerEvent& e) override { note(PointerEventKind::Down, e); }
    void onPointerUp(const engine::PointerEvent& e) override { note(PointerEventKind::Up, e); }
    void onPointerClick(const engine::PointerEvent& e) override {
        note(PointerEventKind::Click, e);
    }
    void onBeginDrag(const engine::PointerEvent& e) override {
        note(PointerEventKind::BeginDrag, e);
    }
    void onDrag(const engine::PointerEvent& e) override { note(PointerEventKind::Drag, e); }
    void onEndDrag(const engine::PointerEvent& e) override { note(PointerEventKind::EndDrag, e); }

    std::vector<PointerEventKind> kinds() const {
        std::vector<PointerEventKind> k;
        for (const Seen& s : seen)
            k.push_back(s.kind);
        return k;
    }

private:
    void note(PointerEventKind k, const engine::PointerEvent& e) {
        seen.push_back({k, e.pointerId, e.position, e.delta, nameOf(e.objectUnderPointer),
                        nameOf(e.pressObject)});
    }
};

// A fresh world per harness; table-driven tests make one per case.
class UiHarness {
public:
    UiHarness() : UiHarness(engine::WorldSettings{}) {}
    explicit UiHarness(engine::WorldSettings settings) : world(std::move(settings)) {
        world.log().setEcho(false);
        world.log().takeLines();
        input = world.addService(std::make_unique<engine::Input>());
        events = world.addService(std::make_unique<engine::EventSystem>(world));
    }

    void frame() { world.step(kFrame); }

    // An object at a screen position (its rectangle's centre) with a widget of type W.
    template <class W = engine::Widget>
    W* place(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent ? &parent->transform() : nullptr);
        o->transform().setPosition({center.x, center.y, 0});
        W* w = o->addComponent<W>();
        w->size = size;
        return w;
    }

    // A button that notes its clicks in `clicks` through a listener, as game code would.
    engine::Button* button(const std::string& name, Vec2 center, Vec2 size = {100, 100},
                           GameObject* parent = nullptr) {
        engine::Button* b = place<engine::Button>(name, center, size, parent);
        b->onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // ---- Mouse ----
    void mouseDown(Vec2 p) {
        input->setMousePosition(p);
        input->setMouseButton(engine::kMouseLeft, true);
        frame();
    }
    void mouseMove(Vec2 p) {
        input->setMousePosition(p);
        frame();
    }
    void mouseUp(Vec2 p) {
        input->setMousePosition(p);
        input->setMouseButton(engine::kMouseLeft, false);
        frame();
    }
    void click(Vec2 p) {
        mouseDown(p);
        mouseUp(p);
    }

    // ---- Fingers: one call is one frame ----
    void touches(std::vector<Touch> list) {
        input->setTouches(std::move(list));
        frame();
    }
    void fingerDown(int id, Vec2 p) { touches({{id, p, {}, TouchPhase::Began}}); }
    void fingerMove(int id, Vec2 p) { touches({{id, p, {}, TouchPhase::Moved}}); }
    void fingerUp(int id, Vec2 p) { touches({{id, p, {}, TouchPhase::Ended}}); }
    void tap(int id, Vec2 p) {
        fingerDown(id, p);
        fingerUp(id, p);
    }

    // Warnings written since the last call, joined.
    std::string warnings() {
        std::string all;
        for (const engine::LogLine& l : world.log().takeLines())
            if (l.level == engine::LogLevel::Warning) all += l.text + "\n";
        return all;
    }

    engine::World world;
    engine::Input* input = nullptr;
    engine::EventSystem* events = nullptr;
    std::vector<std::string> clicks;
};

class UiTest : public ::testing::Test, public UiHarness {};

}  // namespace uitest
