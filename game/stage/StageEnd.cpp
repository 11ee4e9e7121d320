// The stage end's panels in order; the numbers are StageResult's.
#include "game/stage/StageEnd.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Text.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineLookup.h"
#include "game/stage/ChallengeSeries.h"
#include "game/stage/MenuNavigation.h"
#include "game/stage/ShotTimer.h"
#include "game/stage/StageGun.h"
#include "game/stage/StageMovement.h"
#include "game/stage/StageResult.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using lookup::child;
using lookup::componentOf;

namespace {
// Leads the player from the end of a run to the next stage or the menu. Ending the round disarms
// the gun and stops game time, the score panel records the result, and the stats panel's button
// then counts the cases and picks the way on from the stored challenge state. Panels are found by
// name at each step, and progress through a series lives in the preferences, so it carries over
// from one stage's scene to the next.
GameObject* uiChild(engine::World& w, const char* name) {
    return child(w.findNamed("UI"), name);
}
void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void StageEnd::endRound() {
    show(uiChild(w_, "StatsPanel"), true);
    if (Timer* timer = componentOf<Timer>(child(w_.findNamed("Targets"), "StartPosition")))
        // Ended before the start signal there is no armed gun to disarm.
        if (StageGun* gun = componentOf<StageGun>(timer->activeGun.get())) gun->setArmed(false);
    // Stopped time also keeps the in-game menu shut, since openInGameMenu returns at a time scale
    // of 0.
    w_.setTimeScale(0);
}

void StageEnd::showScorePanel() {
    // Both records are made before the panel opens, so it comes up with the final numbers. This
    // belongs once in a run, because a second RecordBest would compare the first shot with itself.
    StageResult(w_).record();
    if (ShotTimer* shots = ShotTimer::of(w_)) shots->RecordBest();
    show(uiChild(w_, "ScorePanel"), true);
}

void StageEnd::scorePanelNext() {
    show(uiChild(w_, "ScorePanel"), false);
    showStatsPanel();
}

void StageEnd::showStatsPanel() {
    show(uiChild(w_, "StatsPanel"), true);
    if (auto* m = componentOf<StageMovement>(w_.findNamed("Player"))) m->setCanMove(false);
}

void StageEnd::statsPanelNext() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    show(w_.findNamed("StatsPanel"), false);
    StageResult(w_).countCases();
    if (prefs.get(pref::isChallange) != 0) {
        int n = prefs.get(pref::ActualLevel);
        // ActualLevel counts from 1, so in a series of 4 stages, 3 stores 4 and opens the next
        // stage, while 4 leads to the final score. The new number is stored before the stage is
        // opened.
        if (n < ChallengeSeries::stagesIn(w_)) {
            prefs.set(pref::ActualLevel, n + 1);
            if (AdsManager* ads = online::adsManager(w_)) ads->ShowStandardAdd();
            if (ChallengeSeries* series = ChallengeSeries::of(w_)) series->OpenNextStage();
        } else {
            showChallengeScore();
        }
    } else {
        MenuNavigation(w_).backToMenu();
    }
    // Undoes the stop made by endRound on every path; backToMenu has already done so itself, but
    // the two series branches rely on this line.
    w_.setTimeScale(1);
}

void StageEnd::showChallengeScore() {
    GameObject* results = uiChild(w_, "ChallangeResults");
    show(results, true);
    if (auto* t = componentOf<engine::Text>(child(results, "Points")))
        t->text = engine::formatFixed2(engine::prefs(w_).get(pref::ChallangeScore));
    show(w_.findNamed("HUD"), false);
}

void StageEnd::finishGame() {
    // The total is read and sent before clearSeries runs, so it does not depend on what clearing
    // leaves in the store. Without a cloud save the sending is skipped, and the series is still
    // cleared and the menu opened.
    if (SaveSyncService* s = online::cloudSave(w_))
        s->SentScoreToLeaderboard(engine::prefs(w_).get(pref::ChallangeScore));
    StageResult(w_).clearSeries();
    MenuNavigation(w_).backToMenu();
}
