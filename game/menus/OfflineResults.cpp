// The texts are refilled on every show, so a result set since the last show is never stale.
#include "game/menus/OfflineResults.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

// Showing the panel walks the score texts in order, looks up the best score stored for the
// matching stage and writes it with two decimals before the panel is activated, while hiding only
// deactivates it and leaves the texts as they were.
void OfflineResults::registerType(engine::TypeBuilder<OfflineResults>& t) {
    t.field("offlineResults", &OfflineResults::offlineResults);
    t.field("stageScoreTexts", &OfflineResults::stageScoreTexts);
    t.op("ShowOfflineResults", &OfflineResults::ShowOfflineResults);
    t.op("HideOfflineResults", &OfflineResults::HideOfflineResults);
}

void OfflineResults::ShowOfflineResults() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    for (size_t i = 0; i < stageScoreTexts.size(); ++i) {
        auto key = pref::BestScore("level " + std::to_string(i + 1));
        w.log().info(key.name);
        // An unset entry is skipped but still uses up its number: with position 2 empty, position
        // 3 goes on showing "level 4".
        if (engine::Text* t = stageScoreTexts[i].get())
            t->text = engine::formatFixed2(prefs.get(key));
    }
    if (offlineResults) offlineResults->setActive(true);
}

void OfflineResults::HideOfflineResults() {
    if (offlineResults) offlineResults->setActive(false);
}

RD_REGISTER_COMPONENT(OfflineResults)
