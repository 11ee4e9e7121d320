// A series records its stages in five slots; empty slots hold 0, so build
// index 0 (the launch scene) counts as played and is never drawn.
#include "game/menus/ChallangeGenerator.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/menus/LevelLoader.h"
#include "game/stage/StageEnd.h"

void ChallangeGenerator::registerType(engine::TypeBuilder<ChallangeGenerator>& t) {
    t.field("startSceneNum", &ChallangeGenerator::startSceneNum);
    t.field("endSceneNum", &ChallangeGenerator::endSceneNum);
    t.field("numberOfStages", &ChallangeGenerator::numberOfStages);
    t.field("playedScenes", &ChallangeGenerator::playedScenes);
    t.field("round", &ChallangeGenerator::round);
    t.check(&ChallangeGenerator::checkRange);
    t.op("OpenNextStage", &ChallangeGenerator::OpenNextStage);
}

// A series that asks for more stages than it can record, or than its range
// holds, would draw for ever; such a generator never gets into a scene.
std::string ChallangeGenerator::checkRange() const {
    if (numberOfStages < 1 || numberOfStages > kSlots)
        return "numberOfStages " + std::to_string(numberOfStages) + " must be from 1 to " +
               std::to_string(kSlots) + ", the stages a series records";
    int lowest = std::max(startSceneNum, 1);
    int available = std::max(0, endSceneNum - lowest);
    if (available < numberOfStages)
        return "startSceneNum " + std::to_string(startSceneNum) + " to endSceneNum " +
               std::to_string(endSceneNum) + " (exclusive) holds " + std::to_string(available) +
               " stages of build index 1 or more, fewer than numberOfStages " +
               std::to_string(numberOfStages);
    int scenes = static_cast<int>(world().assets().buildList().size());
    if (endSceneNum > scenes)
        return "endSceneNum " + std::to_string(endSceneNum) + " reaches past the " +
               std::to_string(scenes) + " scenes of the build list";
    return {};
}

void ChallangeGenerator::start() {
    engine::World& w = world();
    // A new generator means a new series or a single stage is about to begin;
    // one left inactive by an earlier single stage is never found by its tag
    // again, so it goes now rather than being kept for ever.
    std::vector<engine::GameObject*> stale;
    for (engine::GameObject* root : w.keptScene().roots())
        if (root != &gameObject() && root->alive() && root->getComponent<ChallangeGenerator>())
            stale.push_back(root);
    for (engine::GameObject* o : stale)
        w.destroy(o);
    w.keepAcrossLoads(&gameObject());
    playedScenes.assign(kSlots, 0);
}

bool ChallangeGenerator::anyUnplayed() const {
    for (int i = startSceneNum; i < endSceneNum; ++i)
        if (std::find(playedScenes.begin(), playedScenes.end(), i) == playedScenes.end())
            return true;
    return false;
}

void ChallangeGenerator::OpenNextStage() {
    engine::World& w = world();
    // The driver may hand a generator any record; it always has its five slots.
    if (playedScenes.size() != kSlots) playedScenes.resize(kSlots, 0);
    if (round < 0 || round >= kSlots) {
        endSeries("all " + std::to_string(kSlots) + " stages of the series are recorded");
        return;
    }
    if (!anyUnplayed()) {
        endSeries("no unplayed stage is left from build index " + std::to_string(startSceneNum) +
                  " to " + std::to_string(endSceneNum - 1));
        return;
    }
    int drawn = 0;
    for (;;) {
        drawn = w.random().range(startSceneNum, endSceneNum);
        w.log().info("RandomScene : " + std::to_string(drawn));
        if (std::find(playedScenes.begin(), playedScenes.end(), drawn) == playedScenes.end()) break;
    }
    playedScenes[static_cast<size_t>(round)] = drawn;
    ++round;
    if (LevelLoader* loader = LevelLoader::find(w))
        loader->LoadLevelIndex(drawn);
    else
        w.log().warning("ChallangeGenerator: no \"LoadUI\" loader to open build index " +
                        std::to_string(drawn));
}

// Rather than drawing for ever, the series ends where it stands: in a stage
// its total is shown with the finish button, elsewhere the player goes back to the menu.
void ChallangeGenerator::endSeries(const std::string& why) {
    engine::World& w = world();
    w.log().warning("ChallangeGenerator: " + why + "; the series ends here");
    if (lookup::child(w.findNamed("UI"), "ChallangeResults"))
        StageEnd(w).showChallengeScore();
    else
        w.loadScene("MainMenu5");
}

RD_REGISTER_COMPONENT(ChallangeGenerator)
