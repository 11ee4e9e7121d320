// Scene changes and panels of the menus; game time resumes whenever the player leaves a stage.
#include "game/stage/MenuNavigation.h"

#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/online/OfflineBoard.h"
#include "game/online/OnlineLookup.h"
#include "game/stage/LoadingScreen.h"

using engine::GameObject;

namespace {
GameObject* uiChild(engine::World& w, const char* name) {
    return lookup::child(w.findNamed("UI"), name);
}
void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void MenuNavigation::newGame() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    if (prefs.get(pref::GameStartsNumber) < 1) {
        if (LoadingScreen* loader = LoadingScreen::of(w_)) loader->LoadLevel("Tutorial");
        return;
    }
    prefs.set(pref::isChallange, 1);
    prefs.set(pref::ActualLevel, 1);
    w_.loadScene("ChooseWeapon");
}

void MenuNavigation::chooseStage() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    if (prefs.get(pref::GameStartsNumber) < 1) {
        if (LoadingScreen* loader = LoadingScreen::of(w_)) loader->LoadLevel("Tutorial");
        return;
    }
    if (prefs.get(pref::isChallange) == 1)
        backToMenu();
    else
        w_.loadScene("ChooseStage");
}

void MenuNavigation::options() {
    w_.loadScene("Options");
}

void MenuNavigation::backToMenu() {
    if (AdsManager* ads = online::adsManager(w_)) ads->ShowStandardAdd();
    w_.loadScene("MainMenu5");
    w_.setTimeScale(1);
}

void MenuNavigation::exitGame() {
    if (auto* app = w_.service<engine::Application>()) app->quit();
}

void MenuNavigation::showOfflineResults() {
    if (OfflineBoard* r = OfflineBoard::of(w_)) r->ShowOfflineResults();
}

void MenuNavigation::hideOfflineResults() {
    if (OfflineBoard* r = OfflineBoard::of(w_)) r->HideOfflineResults();
}

void MenuNavigation::showLeaderBoard() {
    // The object tagged "PlayService" carries the games service's component:
    // a SaveSyncService there would be a second copy, gone at its creation.
    // Its leaderboards, or the offline results when signed out.
    if (PlayServices* ps = online::playServices(w_)) ps->ShowLeaderBoard();
}

void MenuNavigation::openInGameMenu() {
    // A stage already standing still (its result panels, a hint, this menu or its options)
    // is not paused over again: resuming from there would set its time running under
    // panels that expect it stopped. Escape asks the same before it opens the menu.
    if (w_.timeScale() == 0) return;
    show(uiChild(w_, "InGameMenu"), true);
    w_.setTimeScale(0);
}

void MenuNavigation::closeInGameMenu() {
    show(uiChild(w_, "InGameMenu"), false);
    w_.setTimeScale(1);
}

void MenuNavigation::resumeGame() {
    w_.setTimeScale(1);
    show(uiChild(w_, "InGameMenu"), false);
}

void MenuNavigation::inGameOptions() {
    show(uiChild(w_, "InGameMenu"), false);
    show(uiChild(w_, "OptionPanel"), true);
}
