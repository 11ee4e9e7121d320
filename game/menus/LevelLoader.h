// The shared loader on the kept object "LoadUI": shows the loading screen,
// loads a stage or the tutorial in the background and follows its progress.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/stage/LoadingScreen.h"

class LevelLoader : public engine::Component, public LoadingScreen {
public:
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Text> progressText;

    static void registerType(engine::TypeBuilder<LevelLoader>& t);
    void start() override;

    // Loads the scene of that name; the percentage may show fractions.
    void LoadLevel(std::string levelName) override;
    // Loads the scene at that build index; the percentage shows whole numbers.
    void LoadLevelIndex(int index);

    engine::Routine LoadAsynchronously(std::string levelName);
    engine::Routine LoadAsynchronouslyIndex(int index);

    // The loader of the first active object named "LoadUI", or null.
    static LevelLoader* find(engine::World& world);
    // The percentage shown for a progress from 0 to 1: a float with up to seven
    // digits ("33.33334%"), or a whole number with halves to even ("12%").
    static std::string percentText(float progress, bool wholePercent);

private:
    void showLoadingScreen(bool on);
    void showProgress(float progress, bool wholePercent);
};
