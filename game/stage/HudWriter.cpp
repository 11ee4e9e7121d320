// The HUD's texts, bars and bonus indicators, and the stats and score panels.
#include "game/stage/HudWriter.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageGun.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using lookup::child;

// Both bars span the current level rather than starting at zero: with lastLevelXP 100 and
// nextLevelXp 300, an xp of 150 lies a quarter of the way along. Without a player controller the
// ranges stay as they were.
void HudWriter::setExperienceRanges() {
    if (!gm_.playerController) return;
    for (engine::Slider* s : {gm_.xpSlider.get(), gm_.xpSliderHUD.get()}) {
        if (!s) continue;
        s->setMinValue(gm_.playerController->lastLevelXP);
        s->setMaxValue(gm_.playerController->nextLevelXp);
    }
}

// The clock is written on every call, the other texts only while updated is false. A hidden HUD or
// a missing player controller leaves the flag false, so the redraw is postponed and not lost. Code
// that changes score, xp, level or ammunition has to clear the flag for the change to show.
void HudWriter::refreshHud() {
    if (!gm_.HUD || !gm_.HUD->activeSelf()) return;
    if (!gm_.updated && gm_.playerController) {
        PlayerController& p = *gm_.playerController;
        setExperienceRanges();
        if (gm_.gameScore) gm_.gameScore->text = engine::formatInt(p.score);
        if (gm_.xpSliderHUD) gm_.xpSliderHUD->setValue(p.xp);
        if (gm_.LevelHudText) gm_.LevelHudText->text = engine::formatInt(p.level);
        // Comes before the indicators because ammoText sets activeGun through GetActiveGun, and
        // refreshIndicators reads that field.
        if (gm_.magsText) gm_.magsText->text = ammoText();
        refreshIndicators();
        gm_.updated = true;
    }
    if (gm_.timeText && gm_.timer) gm_.timeText->text = gm_.timer->min + ":" + gm_.timer->sec;
}

// A missing gun counts as no bonus running, so its two indicators go dark. As part of the flagged
// redraw, an indicator changes only after updated is cleared, both when a bonus begins and when it
// ends.
void HudWriter::refreshIndicators() {
    if (!gm_.indicators) return;
    StageGun* gun = gm_.activeGun ? gm_.activeGun->getComponent<StageGun>() : nullptr;
    if (GameObject* a = child(gm_.indicators.get(), "AutoAim"))
        a->setActive(gun && gun->autoAimRunning());
    if (GameObject* d = child(gm_.indicators.get(), "DoublePoints"))
        d->setActive(gun && gun->doublePointsRunning());
    // Follows the timer and not the gun: it is lit whenever TimeCanRun is false.
    if (GameObject* s = child(gm_.indicators.get(), "StopTime"))
        s->setActive(gm_.timer && !gm_.timer->TimeCanRun);
}

// Finds the gun by its name under the holder. Eight rounds and three spare magazines give "8/3"; a
// missing gun or player controller counts as 0 on its side of the slash.
std::string HudWriter::ammoText() {
    std::string name = gm_.GetActiveGun();
    StageGun* gun = nullptr;
    if (gm_.guns)
        if (engine::Transform* c = gm_.guns->transform().find(name))
            gun = c->gameObject().getComponent<StageGun>();
    int mags = gm_.playerController ? gm_.playerController->equipedMags : 0;
    return engine::formatInt(gun ? gun->roundsInMagazine() : 0) + "/" + engine::formatInt(mags);
}

// Does not use the updated flag, so a spent skill point shows on the next frame while the panel is
// open.
void HudWriter::refreshStatsPanel() {
    if (!gm_.statsPanel || !gm_.statsPanel->activeInHierarchy() || !gm_.playerController) return;
    PlayerController& p = *gm_.playerController;
    if (gm_.xpSlider) gm_.xpSlider->setValue(p.xp);
    if (gm_.aimText) gm_.aimText->text = engine::formatGeneral(p.aimAbility);
    if (gm_.realoadText) gm_.realoadText->text = engine::formatGeneral(p.reloadingAbility);
    if (gm_.runText) gm_.runText->text = engine::formatGeneral(p.runningAbility);
    if (gm_.pointsNumberText) gm_.pointsNumberText->text = engine::formatInt(p.skillPoints);
    if (gm_.speedVal) gm_.speedVal->text = engine::formatGeneral(p.triggerSpeedAbility);
    // The plus buttons and the points notice appear together from one point up and vanish at 0.
    bool any = p.skillPoints >= 1;
    if (gm_.pointsAvailaibe) gm_.pointsAvailaibe->setActive(any);
    if (gm_.plusButtons) gm_.plusButtons->setActive(any);
}

void HudWriter::refreshScorePanel() {
    if (!gm_.scorePanel || !gm_.scorePanel->activeSelf()) return;
    engine::World& w = gm_.world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    if (gm_.stagePoints && gm_.playerController)
        gm_.stagePoints->text = engine::formatInt(gm_.playerController->score);
    if (gm_.bestScore)
        gm_.bestScore->text =
            engine::formatFixed2(prefs.get(pref::BestScore(w.activeScene().name())));
    if (gm_.stageScore) gm_.stageScore->text = engine::formatFixed2(prefs.get(pref::StageScore));
    if (gm_.shotsFired) gm_.shotsFired->text = engine::formatInt(prefs.get(pref::ShotsFired));
    if (gm_.finalTime && gm_.timer) gm_.finalTime->text = gm_.timer->min + ":" + gm_.timer->sec;
    if (gm_.overalScore) {
        if (prefs.get(pref::isChallange) == 1)
            gm_.overalScore->text = engine::formatFixed2(prefs.get(pref::ChallangeScore));
        else
            gm_.overalScore->gameObject().setActive(false);
    }
}
