// The loading screen stays up while the old scene is replaced, because its
// object is kept across loads; it goes away when the new scene is complete.
#include "game/menus/LevelLoader.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "game/common/Lookup.h"

void LevelLoader::registerType(engine::TypeBuilder<LevelLoader>& t) {
    t.field("loadingSlider", &LevelLoader::loadingSlider);
    t.field("progressText", &LevelLoader::progressText);
    t.op("LoadLevel", &LevelLoader::LoadLevel);
    t.op("LoadLevelIndex", &LevelLoader::LoadLevelIndex);
}

LevelLoader* LevelLoader::find(engine::World& world) {
    return lookup::componentOf<LevelLoader>(world.findNamed("LoadUI"));
}

void LevelLoader::start() {
    engine::World& w = world();
    // Every scene that opens stages brings its own "LoadUI"; the one kept from
    // an earlier scene already serves, and keeping each new copy as well would
    // pile up one more loader with every menu visit.
    for (engine::GameObject* root : w.keptScene().roots())
        if (root != &gameObject() && root->alive() && root->name() == "LoadUI" &&
            root->getComponent<LevelLoader>()) {
            w.destroy(&gameObject());
            return;
        }
    // A stage carries its loader inside its interface; only a root object can
    // be kept, so the loader steps out of it first, where it is drawn on top.
    if (transform().parent()) transform().setParent(nullptr);
    w.keepAcrossLoads(&gameObject());
}

void LevelLoader::LoadLevel(std::string levelName) {
    showLoadingScreen(true);
    startRoutine(LoadAsynchronously(std::move(levelName)));
}

void LevelLoader::LoadLevelIndex(int index) {
    showLoadingScreen(true);
    startRoutine(LoadAsynchronouslyIndex(index));
}

void LevelLoader::showLoadingScreen(bool on) {
    engine::GameObject* screen = lookup::child(world().findNamed("LoadUI"), "LoadingScreen");
    if (screen) screen->setActive(on);
}

std::string LevelLoader::percentText(float progress, bool wholePercent) {
    float p = engine::clampf(progress, 0.0f, 1.0f);
    if (wholePercent)
        return engine::formatInt(engine::roundHalfEven(static_cast<double>(p) * 100.0)) + "%";
    return engine::formatGeneral(p * 100.0f) + "%";
}

void LevelLoader::showProgress(float progress, bool wholePercent) {
    if (loadingSlider) loadingSlider->setValue(engine::clampf(progress, 0.0f, 1.0f));
    if (progressText) progressText->text = percentText(progress, wholePercent);
}

engine::Routine LevelLoader::LoadAsynchronously(std::string levelName) {
    auto op = world().loadSceneAsync(levelName);
    // A load that fails (a name not in the build list) reports completion at
    // once, so the screen never stays up over a scene that will not come.
    while (!op->isDone()) {
        showProgress(op->progress(), false);
        co_await engine::NextFrame{};
    }
    showLoadingScreen(false);
}

engine::Routine LevelLoader::LoadAsynchronouslyIndex(int index) {
    auto op = world().loadSceneAsync(index);
    while (!op->isDone()) {
        showProgress(op->progress(), true);
        co_await engine::NextFrame{};
    }
    showLoadingScreen(false);
}

RD_REGISTER_COMPONENT(LevelLoader)
