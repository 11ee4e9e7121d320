// Written whenever the stage's panel comes into view.
#include "game/menus/StageBest.h"

#include "engine/core/TextFormat.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

// Enabling the component reads the best score stored under its stage name and writes it after
// "Best " with two decimals; nothing refreshes it while it stays enabled.
void StageBest::registerType(engine::TypeBuilder<StageBest>& t) {
    t.field("stage", &StageBest::stage);
    t.field("text", &StageBest::text);
}

void StageBest::onEnable() {
    float best = engine::prefs(world()).get(pref::BestScore(stage));
    if (text) text->text = "Best " + engine::formatFixed2(best);
}

RD_REGISTER_COMPONENT(StageBest)
