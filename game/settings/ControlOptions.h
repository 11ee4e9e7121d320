// The controls section's further options, on two pages of its own: "LOOK
// FEEL" (a dead zone and an accelerated curve for each of touch, mouse and
// stick) and "MOUSE & KEYS" (which controls play, the right button's hold or
// toggle, the centre dot; the key bindings are the KeyBindings on the same
// page). Each change is stored at once and a running stage feels it at once.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class ControlOptions : public engine::Component {
public:
    engine::Ref<engine::GameObject> lookPage;
    engine::Ref<engine::GameObject> desktopPage;
    engine::Ref<engine::Text> schemeText;
    engine::Ref<engine::Toggle> mouseAimToggle;
    engine::Ref<engine::Toggle> centreDotToggle;
    engine::Ref<engine::Slider> touchDeadZone;
    engine::Ref<engine::Slider> mouseDeadZone;
    engine::Ref<engine::Slider> stickDeadZone;
    engine::Ref<engine::Toggle> touchCurve;
    engine::Ref<engine::Toggle> mouseCurve;
    engine::Ref<engine::Toggle> stickCurve;

    static void registerType(engine::TypeBuilder<ControlOptions>& t);
    void start() override;

    // The widgets show the stored values (also after a reset emptied the store).
    void ShowStoredValues();
    void ShowLookFeel();
    void ShowDesktopControls();
    void HideControlPages();
    // Auto (the mouse until a finger touches the screen), touch, mouse and keys, and round.
    void CycleControlScheme();
    void ToggleMouseAim();
    void ToggleCentreDot();
    void SetTouchDeadZone();
    void SetMouseDeadZone();
    void SetStickDeadZone();
    void ToggleTouchCurve();
    void ToggleMouseCurve();
    void ToggleStickCurve();

    // What the scheme button says for a stored "ControlScheme".
    static const char* schemeName(int stored);

private:
    void showPage(bool look, bool desktop);
    void lookChanged();
};
