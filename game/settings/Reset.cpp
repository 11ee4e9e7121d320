// Nothing is reloaded: the next start of the menu writes the first-run
// defaults again, and the settings on screen show the emptied store.
#include "game/settings/Reset.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/settings/ComfortOptions.h"
#include "game/settings/ControlOptions.h"
#include "game/settings/KeyBindings.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/TargetPaletteSetting.h"

void Reset::registerType(engine::TypeBuilder<Reset>& t) {
    t.op("ResetPrefs", &Reset::ResetPrefs);
    t.op("AskReset", &Reset::AskReset);
    t.op("CancelReset", &Reset::CancelReset);
}

void Reset::ResetPrefs() {
    engine::prefs(world()).deleteAll();
    CancelReset();
    // Otherwise the back button would store the old sensitivities again.
    if (auto* settings = gameObject().getComponent<SettingsManager>()) settings->ShowStoredValues();
    // The controls' own pages show the emptied store too, even when hidden.
    if (auto* c = gameObject().getComponentInChildren<ControlOptions>(true)) c->ShowStoredValues();
    if (auto* k = gameObject().getComponentInChildren<KeyBindings>(true)) k->ShowStoredValues();
    if (auto* comfort = gameObject().getComponent<ComfortOptions>()) comfort->ShowStoredValues();
    // The targets take the standard colours again at once, as the store now says.
    if (auto* palette = gameObject().getComponent<TargetPaletteSetting>())
        palette->ShowStoredValue();
}

void Reset::AskReset() {
    if (engine::GameObject* q = lookup::child(&gameObject(), "ResetConfirm")) q->setActive(true);
}

void Reset::CancelReset() {
    if (engine::GameObject* q = lookup::child(&gameObject(), "ResetConfirm")) q->setActive(false);
}

RD_REGISTER_COMPONENT(Reset)
