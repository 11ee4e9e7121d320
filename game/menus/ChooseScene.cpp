// Both stage buttons go through the weapon screen; the stage itself opens
// only once a gun has been chosen there.
#include "game/menus/ChooseScene.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChallangeGenerator.h"
#include "game/menus/LevelLoader.h"

// Remembers which stage the player asked for, sends them to the weapon screen, and opens the stage
// afterwards. The choice crosses that scene change in the preferences, where OpenScene reads it
// back after a choose button has stored the gun.
void ChooseScene::registerType(engine::TypeBuilder<ChooseScene>& t) {
    t.field("sceneToOpen", &ChooseScene::sceneToOpen);
    t.op("SaveChoosedScene", &ChooseScene::SaveChoosedScene);
    t.op("PlayRandomScene", &ChooseScene::PlayRandomScene);
    t.op("OpenScene", &ChooseScene::OpenScene);
}

void ChooseScene::SaveChoosedScene() {
    engine::prefs(world()).set(pref::SceneToOpen, sceneToOpen);
    world().loadScene("ChooseWeapon");
}

// The drawn index is at least 5, and a stored value above 0 makes ChooseWeapon2::ChooseGun load
// that index itself instead of calling OpenScene.
void ChooseScene::PlayRandomScene() {
    engine::World& w = world();
    int drawn = w.random().range(kFirstRandomStage, kRandomStagesEnd);
    engine::prefs(w).set(pref::RandomSingleScene, drawn);
    w.loadScene("ChooseWeapon");
}

void ChooseScene::OpenScene() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    if (prefs.get(pref::isChallange) == 0) {
        if (LevelLoader* loader = LevelLoader::find(w))
            loader->LoadLevel(prefs.get(pref::SceneToOpen));
        else
            w.log().warning("ChooseScene: no \"LoadUI\" loader in this scene to open the stage");
    }
    // In a series the generator draws the stage and SceneToOpen is not read. A value other than 0
    // or 1 opens nothing.
    if (prefs.get(pref::isChallange) == 1) {
        auto* gen = lookup::componentOf<ChallangeGenerator>(w.findTagged("ChallengeGenerator"));
        if (gen)
            gen->OpenNextStage();
        else
            w.log().warning("ChooseScene: no active challenge generator to draw the first stage");
    }
}

RD_REGISTER_COMPONENT(ChooseScene)
