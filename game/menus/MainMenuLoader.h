// The launch loader: brings up the main menu in the background as soon as the
// launch scene starts, with a progress bar and a percentage.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class MainMenuLoader : public engine::Component {
public:
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Text> progressText;

    static void registerType(engine::TypeBuilder<MainMenuLoader>& t);
    void start() override;
    // For a button in the scene; no code calls it.
    void LoadLevel();
    engine::Routine LoadAsynchronously();
};
