// Written once when the stage choice opens: no result changes while it is up.
#include "game/menus/StageBest.h"

#include "engine/core/TextFormat.h"
#include "engine/prefs/PrefsService.h"
#include "game/settings/PrefKeys.h"

void StageBest::registerType(engine::TypeBuilder<StageBest>& t) {
    t.field("stage", &StageBest::stage);
    t.field("text", &StageBest::text);
}

void StageBest::start() {
    float best = engine::prefs(world()).getFloat(pref::bestScore(stage));
    if (text) text->text = "Best " + engine::formatFixed2(best);
}

RD_REGISTER_COMPONENT(StageBest)
