// A phone's memory always reads far above 4 MB, so there the processor count
// alone decides: fewer than 3 give low, 3 or 4 medium, 5 or more high.
#include "game/settings/Autodetect.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/online/CloudSave.h"
#include "engine/online/OnlineServices.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

int Autodetect::CloudGameStarts(engine::World& world) {
    auto* online = world.service<engine::OnlineServices>();
    if (!online) return 0;
    // Until the cloud save has declared the variable, the record has none to read.
    auto vars = online->cloud().variables();
    auto it = vars.find("GameStarts");
    if (it == vars.end()) return 0;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

void Autodetect::start() {
    engine::World& w = world();
    if (CloudGameStarts(w) != 0 && engine::prefs(w).get(pref::GameStartsNumber) != 0) return;
    auto* device = w.service<engine::Device>();
    if (!device) return;
    int p = device->processorCount();
    int m = device->systemMemorySize();
    if (p < 3 || m <= 4) {
        device->setQualityLevel(1, true);
        engine::log().info("Low settings");
    }
    if (p <= 4 && !(p < 3 && m > 4)) {
        device->setQualityLevel(3, true);
        engine::log().info("Medium settings");
        return;
    }
    if (p >= 5 && m >= 5) {
        device->setQualityLevel(6, true);
        engine::log().info("High settings");
    }
}

RD_REGISTER_COMPONENT(Autodetect)
