// Button handlers: the shooting controls only leave requests and flags that the gun and the
// clock act on; the stage end, skills and menus forward to StageEnd, SkillSpending and
// MenuNavigation.
#include "game/stage/ButtonManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/stage/GameManager.h"
#include "game/stage/HudCues.h"
#include "game/stage/MenuNavigation.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SkillSpending.h"
#include "game/stage/StageEnd.h"
#include "game/stage/StageGun.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using lookup::child;
using lookup::componentOf;

// Registers the two request flags as fields and every button handler as an operation under a
// string name. Handlers keep almost nothing between presses: they look up the objects they need
// each time, and the shooting ones do nothing when a lookup fails. FireButton and ReloadButton
// only raise their flag and never lower it here. The remaining handlers, from EndRound down, each
// build a short-lived helper on the current world and make one call on it.
void ButtonManager::registerType(engine::TypeBuilder<ButtonManager>& t) {
    t.field("fire", &ButtonManager::fire);
    t.field("reload", &ButtonManager::reload);
    t.op("FireButton", &ButtonManager::FireButton);
    t.op("ReloadButton", &ButtonManager::ReloadButton);
    t.op("AimButton", &ButtonManager::AimButton);
    t.op("ShooterReady", &ButtonManager::ShooterReady);
    t.op("EndRound", &ButtonManager::EndRound);
    t.op("EnableScorePanel", &ButtonManager::EnableScorePanel);
    t.op("ScorePanelNext", &ButtonManager::ScorePanelNext);
    t.op("EnableStatsPanel", &ButtonManager::EnableStatsPanel);
    t.op("AimPlus", &ButtonManager::AimPlus);
    t.op("RunnignPlus", &ButtonManager::RunnignPlus);
    t.op("TriggerSpeedPlus", &ButtonManager::TriggerSpeedPlus);
    t.op("StatsPanelNext", &ButtonManager::StatsPanelNext);
    t.op("FinishGame", &ButtonManager::FinishGame);
    t.op("NewGame", &ButtonManager::NewGame);
    t.op("ChooseStage", &ButtonManager::ChooseStage);
    t.op("Options", &ButtonManager::Options);
    t.op("BackToMenu", &ButtonManager::BackToMenu);
    t.op("ExitGame", &ButtonManager::ExitGame);
    t.op("ShowOfflineResultsUI", &ButtonManager::ShowOfflineResultsUI);
    t.op("HideOfflineResultsUI", &ButtonManager::HideOfflineResultsUI);
    t.op("ShowLeaderBoard", &ButtonManager::ShowLeaderBoard);
    t.op("InGameMenu", &ButtonManager::InGameMenu);
    t.op("CloseInGameMenu", &ButtonManager::CloseInGameMenu);
    t.op("ResumeGame", &ButtonManager::ResumeGame);
    t.op("InGameOptions", &ButtonManager::InGameOptions);
}

// Turns a press into a fire request for the active gun, which is found by the name GameManager
// gives. The magazine is checked before readiness, so an empty gun never raises the flag, whatever
// its other state.
void ButtonManager::FireButton() {
    GameManager* gm = GameManager::of(world());
    if (!gm) return;
    StageGun* gun = componentOf<StageGun>(world().findNamed(gm->GetActiveGun()));
    if (!gun) return;
    if (gun->roundsInMagazine() < 1) {
        // The trigger clicks on an empty chamber once the gun is armed.
        if (gun->armed())
            if (HudCues* cues = HudCues::of(world())) cues->Caption("EMPTY");
        return;
    }
    // Both conditions must hold at the moment of the press; a press that comes too early is
    // dropped, not remembered for later.
    if (gun->readyToShoot() && gun->armed()) fire = true;
}

// Accepts a reload only while the player's canReload is set, and clears it in the same step. A
// second press then finds it false and asks for nothing until other code sets it again.
void ButtonManager::ReloadButton() {
    auto* profile = componentOf<PlayerController>(world().findTagged("Player"));
    if (profile && profile->canReload) {
        reload = true;
        profile->canReload = false;
    }
}

void ButtonManager::AimButton() {
    GameObject* hands = child(child(world().findNamed("Player"), "Fps Camera"), "FPS Hands prefab");
    if (auto* anim = componentOf<engine::Animator>(hands)) {
        // The animator's own parameter holds the aiming state, so reading it back and inverting it
        // makes each press a toggle with no second copy to keep in step.
        engine::AnimatorParameterId aim = hands_.of(*anim).aim;
        anim->setBool(aim, !anim->getBool(aim));
    }
}

// Marks the shooter ready, resets the clock's text, hides the prompt and removes the prestart
// object. Each step has its own check, so a scene without one of these objects still gets the
// others.
void ButtonManager::ShooterReady() {
    engine::World& w = world();
    if (Timer* timer = componentOf<Timer>(w.findNamed("StartPosition"))) {
        timer->shooterReady = true;
        timer->min = "00";
        timer->sec = "00";
    }
    if (GameObject* prompt = child(child(w.findNamed("UI"), "HUD"), "ShooterReady"))
        prompt->setActive(false);
    if (GameObject* pre = w.findTagged("Prestart")) w.destroy(pre);
}

// The StageEnd object lives only for this statement, as in the handlers below, so anything that
// must last from one panel to the next cannot be kept in its members.
void ButtonManager::EndRound() {
    StageEnd(world()).endRound();
}
void ButtonManager::EnableScorePanel() {
    StageEnd(world()).showScorePanel();
}
// Nothing here checks that the score panel is open; the order of the panels is not enforced by
// these handlers.
void ButtonManager::ScorePanelNext() {
    StageEnd(world()).scorePanelNext();
}
void ButtonManager::EnableStatsPanel() {
    StageEnd(world()).showStatsPanel();
}
void ButtonManager::StatsPanelNext() {
    StageEnd(world()).statsPanelNext();
}
void ButtonManager::FinishGame() {
    StageEnd(world()).finishGame();
}

// Each of the three skill buttons makes one SkillSpending call per press; no limit or cost is
// checked at this level.
void ButtonManager::AimPlus() {
    SkillSpending(world()).aim();
}
void ButtonManager::RunnignPlus() {
    SkillSpending(world()).running();
}
void ButtonManager::TriggerSpeedPlus() {
    SkillSpending(world()).triggerSpeed();
}

void ButtonManager::NewGame() {
    MenuNavigation(world()).newGame();
}
void ButtonManager::ChooseStage() {
    MenuNavigation(world()).chooseStage();
}
void ButtonManager::Options() {
    MenuNavigation(world()).options();
}
void ButtonManager::BackToMenu() {
    MenuNavigation(world()).backToMenu();
}
void ButtonManager::ExitGame() {
    MenuNavigation(world()).exitGame();
}
// Showing and hiding are two separate operations, not a toggle like AimButton, so each button must
// be bound to the one it means.
void ButtonManager::ShowOfflineResultsUI() {
    MenuNavigation(world()).showOfflineResults();
}
void ButtonManager::HideOfflineResultsUI() {
    MenuNavigation(world()).hideOfflineResults();
}
void ButtonManager::ShowLeaderBoard() {
    MenuNavigation(world()).showLeaderBoard();
}
void ButtonManager::InGameMenu() {
    MenuNavigation(world()).openInGameMenu();
}
void ButtonManager::CloseInGameMenu() {
    MenuNavigation(world()).closeInGameMenu();
}
// Resuming and closing the in-game menu go to different MenuNavigation calls, so the two
// operations should not be swapped for one another.
void ButtonManager::ResumeGame() {
    MenuNavigation(world()).resumeGame();
}
void ButtonManager::InGameOptions() {
    MenuNavigation(world()).inGameOptions();
}

RD_REGISTER_COMPONENT(ButtonManager)
