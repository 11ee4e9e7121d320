// Stored at every change, as the volumes are: these options have no back
// button of their own to wait for, and a stage open under the in-game options
// takes them at once.
#include "game/settings/ControlOptions.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"

// Keeps the control settings and their widgets in step through the preference store.
// ShowStoredValues fills the widgets from the store, and the change handlers write the player's
// choice back to it. The page operations refresh the widgets before they switch pages. The dead
// zone and curve handlers also call lookChanged, which makes the MouseLook it finds read the store
// again, so their write has to come first. Widgets and pages are optional references, checked
// before use.
void ControlOptions::registerType(engine::TypeBuilder<ControlOptions>& t) {
    t.field("lookPage", &ControlOptions::lookPage);
    t.field("desktopPage", &ControlOptions::desktopPage);
    t.field("schemeText", &ControlOptions::schemeText);
    t.field("mouseAimToggle", &ControlOptions::mouseAimToggle);
    t.field("centreDotToggle", &ControlOptions::centreDotToggle);
    t.field("touchDeadZone", &ControlOptions::touchDeadZone);
    t.field("mouseDeadZone", &ControlOptions::mouseDeadZone);
    t.field("stickDeadZone", &ControlOptions::stickDeadZone);
    t.field("touchCurve", &ControlOptions::touchCurve);
    t.field("mouseCurve", &ControlOptions::mouseCurve);
    t.field("stickCurve", &ControlOptions::stickCurve);
    t.op("ShowStoredValues", &ControlOptions::ShowStoredValues);
    t.op("ShowLookFeel", &ControlOptions::ShowLookFeel);
    t.op("ShowDesktopControls", &ControlOptions::ShowDesktopControls);
    t.op("HideControlPages", &ControlOptions::HideControlPages);
    t.op("CycleControlScheme", &ControlOptions::CycleControlScheme);
    t.op("ToggleMouseAim", &ControlOptions::ToggleMouseAim);
    t.op("ToggleCentreDot", &ControlOptions::ToggleCentreDot);
    t.op("SetTouchDeadZone", &ControlOptions::SetTouchDeadZone);
    t.op("SetMouseDeadZone", &ControlOptions::SetMouseDeadZone);
    t.op("SetStickDeadZone", &ControlOptions::SetStickDeadZone);
    t.op("ToggleTouchCurve", &ControlOptions::ToggleTouchCurve);
    t.op("ToggleMouseCurve", &ControlOptions::ToggleMouseCurve);
    t.op("ToggleStickCurve", &ControlOptions::ToggleStickCurve);
}

// Every value but 1 and 2 reads as auto, a damaged one included, which matches where
// CycleControlScheme goes on from.
const char* ControlOptions::schemeName(int stored) {
    switch (stored) {
        case 1:
            return "CONTROLS: TOUCH";
        case 2:
            return "CONTROLS: MOUSE & KEYS";
        default:
            return "CONTROLS: AUTO";
    }
}

void ControlOptions::start() {
    ShowStoredValues();
}

// Sets the widgets without notifying, because showing a value is not a change by the player and
// must not run the handlers that store it.
void ControlOptions::ShowStoredValues() {
    engine::PreferenceStore& p = engine::prefs(world());
    if (schemeText) schemeText->text = schemeName(p.get(pref::ControlScheme));
    // Unset, the right button aims while held and the dot shows.
    if (mouseAimToggle) mouseAimToggle->setIsOnWithoutNotify(p.get(pref::MouseAimToggle) == 2);
    // The two defaults need opposite tests: == 2 leaves an unset toggle off, while != 1 leaves an
    // unset one on.
    if (centreDotToggle) centreDotToggle->setIsOnWithoutNotify(p.get(pref::CentreDot) != 1);
    if (touchDeadZone) touchDeadZone->setValueWithoutNotify(p.get(pref::TouchLookDeadZone));
    if (mouseDeadZone) mouseDeadZone->setValueWithoutNotify(p.get(pref::MouseLookDeadZone));
    if (stickDeadZone) stickDeadZone->setValueWithoutNotify(p.get(pref::StickLookDeadZone));
    // For the curves 2 alone means on; unset and 1 both show as off.
    if (touchCurve) touchCurve->setIsOnWithoutNotify(p.get(pref::TouchLookCurve) == 2);
    if (mouseCurve) mouseCurve->setIsOnWithoutNotify(p.get(pref::MouseLookCurve) == 2);
    if (stickCurve) stickCurve->setIsOnWithoutNotify(p.get(pref::StickLookCurve) == 2);
}

// The refresh comes first, so a page never opens with values from before a change made elsewhere.
// Passing false twice closes both pages.
void ControlOptions::showPage(bool look, bool desktop) {
    ShowStoredValues();
    if (lookPage) lookPage->setActive(look);
    if (desktopPage) desktopPage->setActive(desktop);
}

void ControlOptions::ShowLookFeel() {
    showPage(true, false);
}

void ControlOptions::ShowDesktopControls() {
    showPage(false, true);
}

void ControlOptions::HideControlPages() {
    showPage(false, false);
}

void ControlOptions::CycleControlScheme() {
    engine::PreferenceStore& p = engine::prefs(world());
    // A damaged value starts the round again from auto.
    int stored = p.get(pref::ControlScheme);
    // The round is 0, 1, 2 and back to 0. A stored 7 was shown as auto, so it goes to 1 just as a
    // real auto does.
    int next = stored >= 0 && stored <= 2 ? (stored + 1) % 3 : 1;
    // Back to auto is back to never set, as a first run has it.
    if (next == 0)
        p.deleteKey(pref::ControlScheme);
    else
        p.set(pref::ControlScheme, next);
    // The label is made from next and not from the store, where auto has no entry.
    if (schemeText) schemeText->text = schemeName(next);
}

void ControlOptions::ToggleMouseAim() {
    if (mouseAimToggle)
        engine::prefs(world()).set(pref::MouseAimToggle, mouseAimToggle->isOn() ? 2 : 1);
}

// Off has to be stored as 1: with the key merely deleted, ShowStoredValues would show the dot as
// on again. The aim and dot settings are not among the values ReadLookFeel takes, so neither
// handler calls lookChanged.
void ControlOptions::ToggleCentreDot() {
    if (centreDotToggle)
        engine::prefs(world()).set(pref::CentreDot, centreDotToggle->isOn() ? 2 : 1);
}

// The look of a stage under the in-game options feels the change before play goes on.
void ControlOptions::lookChanged() {
    // MouseLook keeps its own copy of the dead zones and curves, so a new stored value does not
    // reach it until it is told to read again.
    engine::GameObject* camera = lookup::child(world().findNamed("Player"), "Fps Camera");
    if (auto* look = lookup::componentOf<MouseLook>(camera)) look->ReadLookFeel();
}

// Stores before it notifies, since ReadLookFeel takes its values from the store and would
// otherwise pick up the old dead zone. The other look handlers keep the same order.
void ControlOptions::SetTouchDeadZone() {
    if (!touchDeadZone) return;
    engine::prefs(world()).set(pref::TouchLookDeadZone, touchDeadZone->value());
    lookChanged();
}

void ControlOptions::SetMouseDeadZone() {
    if (!mouseDeadZone) return;
    engine::prefs(world()).set(pref::MouseLookDeadZone, mouseDeadZone->value());
    lookChanged();
}

void ControlOptions::SetStickDeadZone() {
    if (!stickDeadZone) return;
    engine::prefs(world()).set(pref::StickLookDeadZone, stickDeadZone->value());
    lookChanged();
}

// Stores 2 or 1 rather than the toggle's bool, the coding that ShowStoredValues tests for.
void ControlOptions::ToggleTouchCurve() {
    if (!touchCurve) return;
    engine::prefs(world()).set(pref::TouchLookCurve, touchCurve->isOn() ? 2 : 1);
    lookChanged();
}

void ControlOptions::ToggleMouseCurve() {
    if (!mouseCurve) return;
    engine::prefs(world()).set(pref::MouseLookCurve, mouseCurve->isOn() ? 2 : 1);
    lookChanged();
}

// Touch, mouse and stick have separate keys, so a change here leaves the other two curves as they
// are.
void ControlOptions::ToggleStickCurve() {
    if (!stickCurve) return;
    engine::prefs(world()).set(pref::StickLookCurve, stickCurve->isOn() ? 2 : 1);
    lookChanged();
}

RD_REGISTER_COMPONENT(ControlOptions)
