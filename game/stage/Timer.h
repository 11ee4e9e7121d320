// The stage clock on the start area: the random start countdown with its beep,
// and the minute and second texts of the running clock.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

class GameManager;

class Timer : public engine::Component {
public:
    engine::Ref<engine::GameObject> activeGun;
    bool shooterReady = false;
    float runTime = 0;
    std::string min = "00";
    std::string sec = "00";
    bool started = false;
    bool TimeCanRun = true;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::AudioSource> beep;
    bool beeped = false;

    static void registerType(engine::TypeBuilder<Timer>& t);

    void start() override;
    void update() override;
    // One start countdown: 3 to 9 whole seconds of game time, then the signal.
    engine::Routine Starter();

private:
    void TimeIsRunning();
};
