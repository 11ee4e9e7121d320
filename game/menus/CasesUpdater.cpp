// Read every frame, so a purchase or a rewarded video shows at once.
#include "game/menus/CasesUpdater.h"

#include "engine/core/TextFormat.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

void CasesUpdater::registerType(engine::TypeBuilder<CasesUpdater>& t) {
    t.field("cases", &CasesUpdater::cases);
}

void CasesUpdater::update() {
    if (cases) cases->text = engine::formatInt(engine::prefs(world()).get(pref::Cases));
}

RD_REGISTER_COMPONENT(CasesUpdater)
