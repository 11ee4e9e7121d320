// A registered component with operations that the test scenes bind their
// buttons, sliders and toggles to; it writes down every call.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace uitest {

class UiTestTarget : public engine::Component {
public:
    std::vector<std::string> calls;

    void Fire(int shots) { calls.push_back("Fire " + std::to_string(shots)); }
    void Ping() { calls.push_back("Ping"); }
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
    void SetSound(bool on) { calls.push_back(on ? "SetSound on" : "SetSound off"); }
    void Say(std::string s) { calls.push_back("Say " + s); }

    static void registerType(engine::TypeBuilder<UiTestTarget>& t);
};

}  // namespace uitest
