// Shot times, splits, hits and zones of one stage run.
#include "game/stage/ShotTimer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"

// Collects the shots of one run and works the statistics out from them on request. The beep sets
// the time origin, each shot then adds its time and its hit or miss, and at the stage end the
// first shot is compared with the best stored for the scene. Splits, accuracy and the first shot
// are computed from the raw lists and counts at each call, so they stay in step with them.
void ShotTimer::registerType(engine::TypeBuilder<ShotTimer>& t) {
    t.field("beepTime", &ShotTimer::beepTime);
    t.field("shotTimes", &ShotTimer::shotTimes);
    t.field("hits", &ShotTimer::hits);
    t.field("misses", &ShotTimer::misses);
    t.field("alphaHits", &ShotTimer::alphaHits);
    t.field("charlieHits", &ShotTimer::charlieHits);
    t.field("deltaHits", &ShotTimer::deltaHits);
    t.field("steelHits", &ShotTimer::steelHits);
    t.field("otherHits", &ShotTimer::otherHits);
    t.field("previousBest", &ShotTimer::previousBest);
    t.field("newBest", &ShotTimer::newBest);
}

ShotTimer* ShotTimer::of(engine::World& w) {
    return lookup::componentOf<ShotTimer>(w.findNamed("GameManager"));
}

void ShotTimer::Beep() {
    // Only the first signal counts: later countdowns ending give no new beep.
    if (beepTime < 0) beepTime = world().time();
}

// A shot before the beep still counts as a hit or miss but gets no time, so shotTimes can be
// shorter than hits plus misses.
void ShotTimer::RecordShot(engine::GameObject* struck, bool scoringFace) {
    if (beepTime >= 0) shotTimes.push_back(static_cast<float>(world().time() - beepTime));
    if (!struck || !scoringFace) {
        ++misses;
        return;
    }
    ++hits;
    const std::string& zone = struck->name();
    // The tag is tested before the names, so a steel plate counts as steel whatever it is called.
    // Each hit raises exactly one zone count, so the five add up to hits.
    if (struck->compareTag("Target-Steel"))
        ++steelHits;
    else if (zone == "Alpha")
        ++alphaHits;
    else if (zone == "Charlie")
        ++charlieHits;
    else if (zone == "Delta")
        ++deltaHits;
    else
        ++otherHits;
}

// Meant for one call per run: with 1.40 stored and a first shot at 1.25, it keeps 1.40 in
// previousBest and stores 1.25, but a second call would read 1.25 back and clear newBest. Without
// a timed shot, first is -1 and nothing is stored.
void ShotTimer::RecordBest() {
    float first = firstShot();
    auto key = pref::BestFirstShot(world().activeScene().name());
    engine::PreferenceStore& prefs = engine::prefs(world());
    previousBest = prefs.get(key);
    // A stored 0 reads as never set, so any first shot beats it.
    newBest = first > 0 && (previousBest <= 0 || first < previousBest);
    if (newBest) prefs.set(key, first);
}

float ShotTimer::firstShot() const {
    return shotTimes.empty() ? -1.0f : shotTimes.front();
}

std::vector<float> ShotTimer::splits() const {
    std::vector<float> out;
    // Starting at 1 leaves nothing to do for zero or one shot. Times 1.2, 1.5 and 2.1 give splits
    // of 0.3 and 0.6.
    for (size_t i = 1; i < shotTimes.size(); ++i)
        out.push_back(shotTimes[i] - shotTimes[i - 1]);
    return out;
}

float ShotTimer::fastestSplit() const {
    std::vector<float> s = splits();
    return s.empty() ? -1.0f : *std::min_element(s.begin(), s.end());
}

float ShotTimer::accuracy() const {
    int shots = hits + misses;
    return shots > 0 ? static_cast<float>(hits) / static_cast<float>(shots) : 0.0f;
}

RD_REGISTER_COMPONENT(ShotTimer)
