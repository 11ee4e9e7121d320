// Loads build index 1 and shows how far it has come until it replaces this scene.
#include "game/menus/MainMenuLoader.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"

void MainMenuLoader::registerType(engine::TypeBuilder<MainMenuLoader>& t) {
    t.field("loadingSlider", &MainMenuLoader::loadingSlider);
    t.field("progressText", &MainMenuLoader::progressText);
    t.op("LoadLevel", &MainMenuLoader::LoadLevel);
}

void MainMenuLoader::start() {
    startRoutine(LoadAsynchronously());
}

void MainMenuLoader::LoadLevel() {
    startRoutine(LoadAsynchronously());
}

engine::Routine MainMenuLoader::LoadAsynchronously() {
    auto op = world().loadSceneAsync(1);
    while (!op->isDone()) {
        float p = engine::clampf(op->progress(), 0.0f, 1.0f);
        if (loadingSlider) loadingSlider->setValue(p);
        if (progressText) progressText->text = engine::formatGeneral(p * 100.0f) + "%";
        co_await engine::NextFrame{};
    }
}

RD_REGISTER_COMPONENT(MainMenuLoader)
