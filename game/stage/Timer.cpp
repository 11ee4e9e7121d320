// The start signal and the stage clock.
#include "game/stage/Timer.h"

#include <cmath>

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "game/stage/GameManager.h"
#include "game/stage/HudCues.h"
#include "game/stage/ShotTimer.h"
#include "game/stage/StageGun.h"

// Waits for the ready flag, lets a random delay pass in a routine, then gives the signal, arms the
// active gun and lets the clock count. update drives both halves: countdowns while started is
// false, the clock once it is true. The stage result reads its time from the texts written here,
// so they have to stay plain digits.
void Timer::registerType(engine::TypeBuilder<Timer>& t) {
    t.field("activeGun", &Timer::activeGun);
    t.field("shooterReady", &Timer::shooterReady);
    t.field("runTime", &Timer::runTime);
    t.field("min", &Timer::min);
    t.field("sec", &Timer::sec);
    t.field("started", &Timer::started);
    t.field("TimeCanRun", &Timer::TimeCanRun);
    t.field("gameManager", &Timer::gameManager);
    t.field("beep", &Timer::beep);
    t.field("beeped", &Timer::beeped);
}

void Timer::start() {
    gameManager = GameManager::of(world());
    beep = getComponent<engine::AudioSource>();
}

void Timer::update() {
    // A fresh countdown every frame until the first one ends: the signal comes
    // with the earliest of them.
    if (shooterReady && !started) startRoutine(Starter());
    if (started) TimeIsRunning();
}

engine::Routine Timer::Starter() {
    int wait = world().random().range(3, 10);
    co_await engine::WaitSeconds{static_cast<double>(wait)};
    started = true;
    // Later countdowns pass here too; the flag leaves the sound, the shot timer and the caption to
    // the first.
    if (!beeped) {
        if (beep) beep->Play();
        beeped = true;
        if (ShotTimer* shots = ShotTimer::of(world())) shots->Beep();
        if (HudCues* cues = HudCues::of(world())) cues->Caption("BEEP");
    }
    if (gameManager) {
        // Asked for at the signal and not in start, so the gun that is active at this moment gets
        // armed.
        std::string name = gameManager->GetActiveGun();
        activeGun = world().findNamed(name);
        if (activeGun)
            if (StageGun* gun = activeGun->getComponent<StageGun>()) gun->setArmed(true);
    }
}

void Timer::TimeIsRunning() {
    if (!TimeCanRun) return;
    runTime += static_cast<float>(world().deltaTime());
    // Remainders in single precision, as the clock's texts have always shown them.
    float minutes = std::floor(std::fmod(runTime, 3600.0f) / 60.0f);
    // At a runTime of 125.5 the minutes are floor(2.09) = 2, and 5.5 is left for the seconds.
    min = engine::formatTwoDigits(minutes);
    sec = engine::formatTwoDigits(std::fmod(runTime, 60.0f));
}

RD_REGISTER_COMPONENT(Timer)
