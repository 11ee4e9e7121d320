// Options stored as the player changes them, like the volumes, so leaving the
// screen any way keeps them.
#include "game/settings/ComfortOptions.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/stage/HudCues.h"

void ComfortOptions::registerType(engine::TypeBuilder<ComfortOptions>& t) {
    t.field("captionsToggle", &ComfortOptions::captionsToggle);
    t.field("hudScaleSlider", &ComfortOptions::hudScaleSlider);
    t.op("ToggleCaptions", &ComfortOptions::ToggleCaptions);
    t.op("SetHudScale", &ComfortOptions::SetHudScale);
}

void ComfortOptions::start() {
    ShowStoredValues();
}

void ComfortOptions::ShowStoredValues() {
    engine::PreferenceStore& p = engine::prefs(world());
    if (captionsToggle) captionsToggle->setIsOnWithoutNotify(p.get(pref::Captions) == 2);
    if (hudScaleSlider) {
        float s = p.get(pref::HudScale);
        // Never set is the HUD as it is drawn.
        hudScaleSlider->setValueWithoutNotify(s > 0 ? s : 1.0f);
    }
}

void ComfortOptions::ToggleCaptions() {
    if (!captionsToggle) return;
    engine::prefs(world()).set(pref::Captions, captionsToggle->isOn() ? 2 : 1);
}

void ComfortOptions::SetHudScale() {
    if (!hudScaleSlider) return;
    engine::prefs(world()).set(pref::HudScale, hudScaleSlider->value());
    // Inside a stage the HUD behind the options panel takes the new size now.
    if (HudCues* cues = HudCues::of(world())) cues->ApplyHudScale();
}

RD_REGISTER_COMPONENT(ComfortOptions)
