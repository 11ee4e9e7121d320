// Shared helpers for the engine core tests: a quiet world on a test assets folder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace enginetest {

// Tests get their world settings and a component to observe from here. The settings point at the
// shared data folder unless another is given, and Probe offers one field for each kind of value
// the scene tests load. Its lifecycle overrides append "label.step" to one journal shared by all
// probes, which keeps growing until a test clears it.
inline std::string dataFolder() {
    return std::string(RD_TEST_DATA_DIR) + "/engine/core/data";
}

inline engine::WorldSettings quietSettings(std::string assets = dataFolder()) {
    // This acts on the engine's log, not on the returned settings, so the echo stays off
    // afterwards.
    engine::log().setEcho(false);
    engine::WorldSettings s;
    s.assetsFolder = std::move(assets);
    return s;
}

// Records every lifecycle step of every probe, in order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public engine::Component {
public:
    std::string label = "probe";
    int counter = 0;
    float speed = 1.5f;
    bool flag = false;
    engine::Vec3 offset{};
    engine::Ref<engine::GameObject> other;
    engine::Ref<Probe> partner;
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::TemplateRef spawn;

    static void registerType(engine::TypeBuilder<Probe>& t) {
        // These strings are the keys that scene files use; a key not registered here is refused as
        // "no such field".
        t.field("label", &Probe::label);
        t.field("counter", &Probe::counter);
        t.field("speed", &Probe::speed);
        t.field("flag", &Probe::flag);
        t.field("offset", &Probe::offset);
        t.field("other", &Probe::other);
        t.field("partner", &Probe::partner);
        t.field("list", &Probe::list);
        t.field("spawn", &Probe::spawn);
        t.op("Bump", &Probe::Bump);
        t.op("Add", &Probe::Add);
    }
    void Bump() { ++counter; }
    void Add(int n) { counter += n; }

    // The label is read at each call, so a step noted before the label is changed appears under
    // "probe".
    void note(const char* step) { journal().push_back(label + "." + step); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

}  // namespace enginetest
