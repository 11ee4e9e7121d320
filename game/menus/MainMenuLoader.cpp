// Loads build index 1 and shows how far it has come until it replaces this scene.
#include "game/menus/MainMenuLoader.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/menus/LevelLoader.h"

// The scene's start and the LoadLevel operation both launch the same routine, which requests scene
// index 1 in the background and once per frame copies its progress to the slider and the text, if
// they are set, until the load is done.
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
        if (loadingSlider) loadingSlider->setValue(engine::clampf(op->progress(), 0.0f, 1.0f));
        // Passing false keeps fractions, so a progress of 0.125 reads "12.5%".
        if (progressText) progressText->text = LevelLoader::percentText(op->progress(), false);
        co_await engine::NextFrame{};
    }
}

RD_REGISTER_COMPONENT(MainMenuLoader)
