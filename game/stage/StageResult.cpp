// Points per second of the stage clock, kept as the stage's result, best and series total.
#include "game/stage/StageResult.h"

#include <charconv>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineLookup.h"
#include "game/stage/ChallengeSeries.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageGun.h"
#include "game/stage/Timer.h"

namespace {
// Turns an ended stage into stored numbers: the score divided by the clock's seconds, read back
// from the clock's two texts, becomes the stage's rate, its best and, in a series, part of the
// total. The methods hand values to each other through the preference store, so countCases has to
// run after record has written the shots, and clearSeries deletes the rates that record sums.
int parseClock(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
}  // namespace

// A partner that is not found is passed over: without a gun the stored shot count stays as it was,
// and without a player or a clock the rate is 0.
void StageResult::record() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    if (GameManager* gm = GameManager::of(w_))
        if (engine::GameObject* holder = w_.findTagged("Guns"))
            if (engine::Transform* g = holder->transform().find(gm->GetActiveGun()))
                if (StageGun* gun = g->gameObject().getComponent<StageGun>())
                    prefs.set(pref::ShotsFired, gun->roundsFired());
    PlayerController* p = lookup::componentOf<PlayerController>(w_.findNamed("Player"));
    int score = p ? p->score : 0;
    Timer* timer = lookup::componentOf<Timer>(w_.findNamed("StartPosition"));
    int m = timer ? parseClock(timer->min) : 0;
    int s = timer ? parseClock(timer->sec) : 0;
    auto bestKey = pref::BestScore(w_.activeScene().name());
    float best = prefs.get(bestKey);
    // Texts "02" and "05" give 125 seconds, so a score of 500 is a rate of 4.0.
    int seconds = m * 60 + s;
    // A stage ended before its clock ran has no rate: it counts as 0 and
    // never touches the best result.
    float d = seconds > 0 ? static_cast<float>(score) / static_cast<float>(seconds) : 0.0f;
    if (seconds > 0 && d > best) prefs.set(bestKey, d);
    if (timer) timer->TimeCanRun = false;
    if (prefs.get(pref::isChallange) == 1) {
        // The rate is stored before the loop reads the stages back, so the total takes in the
        // stage just ended.
        int n = prefs.get(pref::ActualLevel);
        prefs.set(pref::ScoreLevel(n), d);
        float total = 0;
        int stages = ChallengeSeries::stagesIn(w_);
        for (int i = 1; i <= stages; ++i)
            total += prefs.get(pref::ScoreLevel(i));
        prefs.set(pref::ChallangeScore, total);
    } else {
        prefs.set(pref::StageScore, d);
    }
}

void StageResult::countCases() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    prefs.set(pref::GameStartsNumber, 5);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateGameStarts(5);
    // Adds to the stored sum, so a second call for one stage would count its shots twice.
    int cases = prefs.get(pref::Cases) + prefs.get(pref::ShotsFired);
    prefs.set(pref::Cases, cases);
    if (SaveSyncService* s = online::cloudSave(w_)) s->UpdateCases(cases);
}

void StageResult::clearSeries() {
    engine::PreferenceStore& prefs = engine::prefs(w_);
    int stages = ChallengeSeries::stagesIn(w_);
    for (int i = 1; i <= stages; ++i)
        prefs.deleteKey(pref::ScoreLevel(i));
}
