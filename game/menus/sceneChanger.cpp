// Stepping past either end wraps around, so every panel is one press away from its neighbours.
#include "game/menus/sceneChanger.h"

void sceneChanger::registerType(engine::TypeBuilder<sceneChanger>& t) {
    t.field("scenes", &sceneChanger::scenes);
    t.field("index", &sceneChanger::index);
    t.check(&sceneChanger::checkPanels);
    t.op("NextScene", &sceneChanger::NextScene);
    t.op("PrevScene", &sceneChanger::PrevScene);
}

std::string sceneChanger::checkPanels() const {
    if (scenes.empty()) return "scenes: the carousel needs at least one panel";
    return {};
}

void sceneChanger::show(bool on) {
    // The driver may have moved the index or emptied the list; nothing is shown then.
    if (index < 0 || index >= static_cast<int>(scenes.size())) return;
    if (engine::GameObject* panel = scenes[static_cast<size_t>(index)].get()) panel->setActive(on);
}

void sceneChanger::start() {
    show(true);
}

void sceneChanger::NextScene() {
    if (scenes.empty()) return;
    show(false);
    ++index;
    if (index > static_cast<int>(scenes.size()) - 1) index = 0;
    show(true);
}

void sceneChanger::PrevScene() {
    if (scenes.empty()) return;
    show(false);
    --index;
    if (index < 0) index = static_cast<int>(scenes.size()) - 1;
    show(true);
}

RD_REGISTER_COMPONENT(sceneChanger)
