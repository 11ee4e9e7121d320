// A stored number that names no palette (a damaged or newer file) is said
// in the log and drawn as the standard palette; the stored value is left
// alone until the player picks another.
#include "game/settings/TargetPaletteSetting.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "engine/render/TargetPalette.h"
#include "game/common/PrefKeys.h"

void TargetPaletteSetting::registerType(engine::TypeBuilder<TargetPaletteSetting>& t) {
    t.field("label", &TargetPaletteSetting::label);
    t.op("NextTargetPalette", &TargetPaletteSetting::NextTargetPalette);
}

void TargetPaletteSetting::start() {
    ShowStoredValue();
}

void TargetPaletteSetting::ShowStoredValue() {
    int stored = engine::prefs(world()).get(pref::TargetPalette);
    if (!engine::targetPaletteFromIndex(stored)) {
        world().log().warning(std::string(pref::TargetPalette.name) + " holds " +
                              std::to_string(stored) + ", which names no target palette (0 to " +
                              std::to_string(engine::kTargetPaletteCount - 1) +
                              "); the standard colours are shown");
        stored = 0;
    }
    apply(stored);
}

void TargetPaletteSetting::NextTargetPalette() {
    auto* palette = world().service<engine::TargetPalette>();
    int shown = palette ? static_cast<int>(palette->palette()) : 0;
    int next = (shown + 1) % engine::kTargetPaletteCount;
    engine::prefs(world()).set(pref::TargetPalette, next);
    apply(next);
}

void TargetPaletteSetting::apply(int index) {
    auto id = engine::targetPaletteFromIndex(index).value_or(engine::TargetPaletteId::Standard);
    if (auto* palette = world().service<engine::TargetPalette>()) palette->setPalette(id);
    if (label) label->text = engine::targetPaletteTitle(id);
}

RD_REGISTER_COMPONENT(TargetPaletteSetting)
