// The range's shot timer: the time of every shot from the start beep, the
// hits and misses and which zones were hit, and the stage's best time to the
// first shot. The score panel's shot-timer card shows what it recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"

class ShotTimer : public engine::Component {
public:
    // Game time of the start beep; negative until the beep.
    double beepTime = -1;
    // Seconds from the beep of each timed shot, in firing order.
    std::vector<float> shotTimes;
    int hits = 0;
    int misses = 0;
    // Hits by zone: the paper's A, C and D zones, steel plates, and any other face.
    int alphaHits = 0;
    int charlieHits = 0;
    int deltaHits = 0;
    int steelHits = 0;
    int otherHits = 0;
    // The best first-shot time of this stage before this run (0 for none), and whether this
    // run's first shot beat it.
    float previousBest = 0;
    bool newBest = false;

    static void registerType(engine::TypeBuilder<ShotTimer>& t);
    // The shot timer of the stage: the one on the object named "GameManager", or null.
    static ShotTimer* of(engine::World& w);

    // The start signal: shots are timed from now.
    void Beep();
    // One shot; struck is the object the shot's ray struck, or null for a miss. A hit is a
    // shot on a scoring face of a target (an object with scoring values), which the gun
    // tells; the face's name and tag give its zone.
    void RecordShot(engine::GameObject* struck, bool scoringFace);
    // At the stage end: keeps this run's first-shot time as the stage's best when it is faster.
    void RecordBest();

    // Seconds from the beep to the first shot; negative without a timed shot.
    float firstShot() const;
    // The time between each shot and the one before it.
    std::vector<float> splits() const;
    // The shortest split; negative with fewer than two timed shots.
    float fastestSplit() const;
    // Hits per shot from 0 to 1; 0 without a shot.
    float accuracy() const;
};
