// What the shot timer recorded, in the words a range officer reads them out.
#include "game/stage/ShotTimerPanel.h"

#include <cmath>

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/stage/ShotTimer.h"

using lookup::child;
using lookup::componentOf;

// Copies the stage's shot timer into the texts of the result card. Start-up finds the texts by
// name among the card's children, and each frame then reads the timer and rewrites those that were
// found, so a card may lack some of them. The static helpers turn numbers into strings and hold no
// state.
void ShotTimerPanel::registerType(engine::TypeBuilder<ShotTimerPanel>&) {}

void ShotTimerPanel::start() {
    engine::GameObject* card = &gameObject();
    auto text = [&](const char* name) { return componentOf<engine::Text>(child(card, name)); };
    firstShot_ = text("FirstShot");
    bestFirstShot_ = text("BestFirstShot");
    newBest_ = text("NewBest");
    fastestSplit_ = text("FastestSplit");
    hitsMisses_ = text("HitsMisses");
    accuracy_ = text("Accuracy");
    zones_ = text("Zones");
    splits_ = text("Splits");
}

// Only negative values mean "not taken"; zero is written as a time.
std::string ShotTimerPanel::seconds(float s) {
    return s < 0 ? "-" : engine::formatFixed2(s) + " s";
}

std::string ShotTimerPanel::splitList(const std::vector<float>& splits) {
    if (splits.empty()) return "-";
    std::string out;
    for (float s : splits) {
        // The gap goes in front of every split but the first, so the line has none at either end.
        if (!out.empty()) out += "  ";
        out += engine::formatFixed2(s);
    }
    return out;
}

std::string ShotTimerPanel::zoneList(const ShotTimer& t) {
    std::string out = "A " + engine::formatInt(t.alphaHits) + "  C " +
                      engine::formatInt(t.charlieHits) + "  D " + engine::formatInt(t.deltaHits) +
                      "  Steel " + engine::formatInt(t.steelHits);
    if (t.otherHits > 0) out += "  Other " + engine::formatInt(t.otherHits);
    return out;
}

void ShotTimerPanel::update() {
    // Looked for again each frame until it is found; until then the texts stay as they are.
    if (!timer_) timer_ = ShotTimer::of(world());
    ShotTimer* t = timer_.get();
    if (!t) return;
    // The best line has three cases: this run's first shot when newBest is set, else previousBest
    // when above 0, else -1, which seconds() writes as "-". Both fields are filled by RecordBest,
    // so it has to run before the card can show a stored best.
    float first = t->firstShot();
    if (firstShot_) firstShot_->text = seconds(first);
    // The best before this run until this run beats it.
    if (bestFirstShot_)
        bestFirstShot_->text =
            seconds(t->newBest ? first : (t->previousBest > 0 ? t->previousBest : -1));
    // Switches the label's own object, not the card, so this update keeps running while the label
    // is hidden.
    if (newBest_) newBest_->gameObject().setActive(t->newBest);
    if (fastestSplit_) fastestSplit_->text = seconds(t->fastestSplit());
    if (hitsMisses_)
        hitsMisses_->text = engine::formatInt(t->hits) + " / " + engine::formatInt(t->misses);
    // Rounded to the nearest whole percent, halves upward: 7 hits and 1 miss give 0.875, shown as
    // 88%.
    if (accuracy_)
        accuracy_->text =
            engine::formatInt(static_cast<int>(std::lround(t->accuracy() * 100.0f))) + "%";
    if (zones_) zones_->text = zoneList(*t);
    if (splits_) splits_->text = splitList(t->splits());
}

RD_REGISTER_COMPONENT(ShotTimerPanel)
