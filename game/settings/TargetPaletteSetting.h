// The player's choice of target colours: applies the stored palette to the
// renderer when its scene starts (every stage carries one, so a stage always
// shows the chosen colours), and on the settings screen's graphics section
// steps through the palettes, storing and applying each at once.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class TargetPaletteSetting : public engine::Component {
public:
    // Shows the palette's name; optional (a stage has none).
    engine::Ref<engine::Text> label;

    static void registerType(engine::TypeBuilder<TargetPaletteSetting>& t);

    void start() override;
    // The next palette after the shown one, stored and applied.
    void NextTargetPalette();
    // Applies and shows what the store holds (after a reset, the standard one).
    void ShowStoredValue();

private:
    void apply(int index);
};
