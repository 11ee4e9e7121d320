// The stage-choice buttons (a named stage, a random stage) and the step that
// opens the chosen stage, or the next stage of a series, once the gun is chosen.
#pragma once

#include <string>

#include "engine/core/Registry.h"

class ChooseScene : public engine::Component {
public:
    std::string sceneToOpen;

    // The stages the random-stage button draws from: build indices 5 to 13.
    static constexpr int kFirstRandomStage = 5;
    static constexpr int kRandomStagesEnd = 14;

    static void registerType(engine::TypeBuilder<ChooseScene>& t);

    void SaveChoosedScene();
    void PlayRandomScene();
    void OpenScene();
};
