// The settings screen's options for seeing and hearing: captions for the sounds
// a player acts on, and the size of the HUD's texts and indicators. Each is
// stored at once and, inside a stage, applied at once.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

class ComfortOptions : public engine::Component {
public:
    engine::Ref<engine::Toggle> captionsToggle;
    engine::Ref<engine::Slider> hudScaleSlider;

    static void registerType(engine::TypeBuilder<ComfortOptions>& t);

    void start() override;
    // Shows the stored values on the widgets, after a start or a reset.
    void ShowStoredValues();

    // The captions toggle changed: on stores 2, off stores 1.
    void ToggleCaptions();
    // The HUD size slider moved: stores its value and resizes a stage's HUD.
    void SetHudScale();
};
