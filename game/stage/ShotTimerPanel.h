// The shot-timer card beside the stage result: time to the first shot and the
// stage's best, every split and the fastest, hits and misses, accuracy and
// hits by zone. Redrawn every frame while the result is on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class ShotTimer;

class ShotTimerPanel : public engine::Component {
public:
    static void registerType(engine::TypeBuilder<ShotTimerPanel>& t);

    void start() override;
    void update() override;

    // "1.23 s", or "-" for a time that was not taken (negative).
    static std::string seconds(float s);
    // Every split, two decimals each, in firing order.
    static std::string splitList(const std::vector<float>& splits);
    // "A 6  C 3  D 1  Steel 2", with the hits on any other face after them.
    static std::string zoneList(const ShotTimer& t);

private:
    // The stage's shot timer, found once rather than every frame.
    engine::Ref<ShotTimer> timer_;
    engine::Ref<engine::Text> firstShot_;
    engine::Ref<engine::Text> bestFirstShot_;
    engine::Ref<engine::Text> newBest_;
    engine::Ref<engine::Text> fastestSplit_;
    engine::Ref<engine::Text> hitsMisses_;
    engine::Ref<engine::Text> accuracy_;
    engine::Ref<engine::Text> zones_;
    engine::Ref<engine::Text> splits_;
};
